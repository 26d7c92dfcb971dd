// The boleto print engine as other subsystems reach it (the receivable-title screens issue,
// show, print and e-mail a title's boleto through it): one engine per use, made by what the
// banking subsystem registered with its forms.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class TComponent;

class IMotorBoleto {
public:
    virtual ~IMotorBoleto() = default;
    // Batch mode of the receivable-title screen: a stop of a route is raised, not shown.
    virtual void SetImpressaoBoletoPelaTelaTituloReceber(bool lote) = 0;
    // 0: the generation opens the boleto file instead of printing it.
    virtual void SetImprimir(int imprimir) = 0;
    // The credit-bureau item the boleto is stored with (0: the title).
    virtual void SetIdSerasaPefinItem(double item) = 0;
    // The titles under key 10 of the session's key list turned into boletos and stored
    // (arguments as the engine's GerarBoleto, the base date a day number).
    virtual bool GerarBoleto(const QString &origem, const QString &operacao, int opcaoValor,
                             double dataBase, const QString &justificativa, bool regerar,
                             bool enviar, bool somenteLinhaDigitavel, bool somenteGerado) = 0;
    // The newest stored boleto of the title opened (visualizar) or printed.
    virtual bool ImprimeBoletoGerado(double sequencialTitulo, bool visualizar) = 0;
    // The e-mail of the title's newest stored boleto queued; false when none could be made.
    virtual bool GerarNotificacaoEnvioBoleto(double sequencialTitulo, bool enviar) = 0;
    // Whether the last generation found a homologation divergence.
    virtual bool DivergenciaHomologacao() const = 0;
};

namespace orlex::banking {

using TCriaMotorBoleto = std::function<std::unique_ptr<IMotorBoleto>()>;

// What the banking subsystem registered with its forms (empty before).
inline TCriaMotorBoleto &MotorBoletoRegistrado()
{
    static TCriaMotorBoleto cria;
    return cria;
}

// Registers the engine's maker (called with the engine's forms).
void RegistraMotorBoleto();

} // namespace orlex::banking
