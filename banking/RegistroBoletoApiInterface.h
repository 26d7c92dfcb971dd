// The boleto-registration API client as the receivable-title screens reach it: the boleto
// data the issue dialog built for a title (one row per title, with the bank's observation)
// registered at the API, then the boleto's PDF fetched and stored with the title, or the PDF of
// boletos registered before fetched for the printer (the complementary title dialog). One client
// per use, made by what the banking subsystem registers (banking/registration, registered with
// the engine's form classes).
#pragma once

#include <QString>

#include <functional>
#include <memory>

class TDataSet;

class IRegistroBoletoApi {
public:
    virtual ~IRegistroBoletoApi() = default;
    // Registers the boletos of the rows of parametros (the issue dialog's boleto data) with the
    // observation of obsBanco; a failure is raised.
    virtual void IncluiBoletosPlugBoleto(TDataSet &parametros, TDataSet &obsBanco) = 0;
    // Fetches the registered boletos of the rows of solicita and stores each PDF as a row of
    // ORLEX_FIN.TITULO_RECEBER_BOLETO with the justification; a title's failure is shown to the
    // user and the next title follows.
    virtual void ImprimeBoletoPlugBoleto(TDataSet &solicita, const QString &setor,
                                         const QString &origem, const QString &justificativa) = 0;
    // One PDF of the registered boletos of the rows of solicita, saved in the user's private
    // folder under a name of its own and printed (acao "Print") or opened ("Open"); nothing is
    // stored. A refusal of the service is shown to the user and aborts silently; any other
    // failure is raised. Returns the file's path.
    virtual QString ImprimeBoletosPlugBoletoLote(TDataSet &solicita, const QString &acao) = 0;
};

namespace orlex::banking {

using TCriaRegistroBoletoApi = std::function<std::unique_ptr<IRegistroBoletoApi>()>;

// What the banking subsystem registered (empty until it is registered).
inline TCriaRegistroBoletoApi &RegistroBoletoApiRegistrado()
{
    static TCriaRegistroBoletoApi cria;
    return cria;
}

} // namespace orlex::banking
