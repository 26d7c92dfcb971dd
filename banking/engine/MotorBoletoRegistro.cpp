// The print engine behind the declared interface other subsystems reach.
#include "banking/ImpressaoBoletoInterface.h"
#include "banking/engine/U_EdocImpressaoBoleto.h"

#include <cmath>

namespace orlex::banking {

namespace {

// Adapts the form TF_eDocImpressaoBoleto to IMotorBoleto, so callers need not know the form.
// Values given through the setters stay on that form and apply to later calls on the same object.
class TMotorBoleto : public IMotorBoleto {
public:
    // Created without an owner, so FMotor alone decides how long the form lives.
    TMotorBoleto() : FMotor(TF_eDocImpressaoBoleto::Create(nullptr)) {}
    void SetImpressaoBoletoPelaTelaTituloReceber(bool lote) override
    {
        FMotor->ImpressaoBoletoPelaTelaTituloReceber = lote;
    }
    void SetImprimir(int imprimir) override { FMotor->Imprimir = imprimir; }
    void SetIdSerasaPefinItem(double item) override { FMotor->ID_SERASA_PEFIN_ITEM = item; }
    bool GerarBoleto(const QString &origem, const QString &operacao, int opcaoValor,
                     double dataBase, const QString &justificativa, bool regerar, bool enviar,
                     bool somenteLinhaDigitavel, bool somenteGerado) override
    {
        return FMotor->GerarBoleto(origem, operacao, opcaoValor, TDateTime(dataBase),
                                   justificativa, regerar, enviar, somenteLinhaDigitavel,
                                   somenteGerado);
    }
    bool ImprimeBoletoGerado(double sequencialTitulo, bool visualizar) override
    {
        return FMotor->ImprimeBoletoGerado(sequencialTitulo, visualizar);
    }
    bool GerarNotificacaoEnvioBoleto(double sequencialTitulo, bool enviar) override
    {
        // The handler is an assignable member; with none set, nothing is sent and the call still
        // reports true.
        if (!FMotor->GerarNotificacaoEnvioBoleto)
            return true;
        // The empty path makes the handler use the title's stored boleto.
        return FMotor->GerarNotificacaoEnvioBoleto(*FMotor, sequencialTitulo, QString(), enviar);
    }
    bool DivergenciaHomologacao() const override { return FMotor->VDivergenciaHomologacao; }

private:
    std::unique_ptr<TF_eDocImpressaoBoleto> FMotor;
};

} // namespace

void RegistraMotorBoleto()
{
    // Each call of the factory gives an engine with its own form, so settings do not pass between
    // callers.
    MotorBoletoRegistrado() = [] { return std::unique_ptr<IMotorBoleto>(new TMotorBoleto); };
}

} // namespace orlex::banking
