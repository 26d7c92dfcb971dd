// The registration client behind the declared interface the receivable-title screens reach.
#include "banking/RegistroBoletoApiInterface.h"
#include "banking/registration/U_PlugBoleto.h"

namespace orlex::banking {

namespace {

class TRegistroBoletoApi : public IRegistroBoletoApi {
public:
    // With no message list passed, the inclusion shows a dialog for answers 400 and 403 and throws
    // for other failures. The leading :: is needed because this member hides the global function
    // of the same name.
    void IncluiBoletosPlugBoleto(TDataSet &parametros, TDataSet &obsBanco) override
    {
        ::IncluiBoletosPlugBoleto(parametros, obsBanco, nullptr);
    }
    void ImprimeBoletoPlugBoleto(TDataSet &solicita, const QString &setor, const QString &origem,
                                 const QString &justificativa) override
    {
        ::ImprimeBoletoPlugBoleto(solicita, setor, origem, justificativa, nullptr);
    }
    QString ImprimeBoletosPlugBoletoLote(TDataSet &solicita, const QString &acao) override
    {
        return ::ImprimeBoletosPlugBoletoLote(solicita, acao, nullptr, QString());
    }
};

} // namespace

void RegistraRegistroBoletoApi()
{
    // Stores a factory rather than an object, so each call builds a new client that the caller
    // owns.
    RegistroBoletoApiRegistrado() = [] {
        return std::unique_ptr<IRegistroBoletoApi>(new TRegistroBoletoApi);
    };
}

} // namespace orlex::banking
