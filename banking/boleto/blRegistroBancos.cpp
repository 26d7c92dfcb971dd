// The registry of bank rule classes and the dispatch of a title's calls to them.

#include "banking/boleto/blRegistroBancos.h"

#include "banking/boleto/blBancos.h"

using namespace orlex::banking;

namespace {

// The code of a class name "TblBanco" followed by three digits (any case), else -1.
int CodigoDaClasse(QStringView ANome)
{
    if (ANome.size() != 11 || !ANome.left(8).startsWith(u"TblBanco", Qt::CaseInsensitive))
        return -1;
    int codigo = 0;
    for (qsizetype i = 8; i < 11; ++i) {
        const unsigned d = unsigned(ANome[i].unicode()) - '0';
        if (d > 9)
            return -1;
        codigo = codigo * 10 + int(d);
    }
    return codigo;
}

} // namespace

namespace orlex::banking {
void RegistraClasseBanco(const QString &AClassName, TblRegrasBancoFactory AFactory)
{
    RegistroBancos &registro = Registro();
    for (const auto &classe : registro.Classes)
        if (classe.first.compare(AClassName, Qt::CaseInsensitive) == 0)
            return;
    registro.Classes.emplace_back(AClassName, AFactory);
    const int codigo = CodigoDaClasse(AClassName);
    if (codigo >= 0)
        registro.PorCodigo[codigo] = AFactory;
}
} // namespace orlex::banking

void RegisterBancoClass(const QString &AClassName, TblRegrasBancoFactory AFactory)
{
    RegisterBoletoBanks();
    orlex::banking::RegistraClasseBanco(AClassName, AFactory);
}

TblRegrasBancoFactory FindBancoClass(const QString &AClassName)
{
    RegisterBoletoBanks();
    RegistroBancos &registro = Registro();
    const int codigo = CodigoDaClasse(AClassName);
    if (codigo >= 0)
        return registro.PorCodigo[codigo];
    for (const auto &classe : registro.Classes)
        if (classe.first.compare(AClassName, Qt::CaseInsensitive) == 0)
            return classe.second;
    return nullptr;
}

QStringList RegisteredBancoClasses()
{
    RegisterBoletoBanks();
    RegistroBancos &registro = Registro();
    QStringList nomes;
    for (const auto &classe : registro.Classes)
        nomes << classe.first;
    return nomes;
}

namespace {

TblRegrasBancoFactory ClasseDoCodigo(const QString &AChave)
{
    const int codigo = CodigoNumerico(AChave);
    if (codigo < 0)
        return FindBancoClass(QStringLiteral("TblBanco") + AChave);
    RegisterBoletoBanks();
    return Registro().PorCodigo[codigo];
}

} // namespace

namespace orlex::banking {

// The code through FormatarCampo to three digits; three digits stay the same text.
QString CodigoTresDigitos(const QString &ACodigo)
{
    return CodigoNumerico(ACodigo) >= 0 ? ACodigo : FormatarCampo(ACodigo, 3, false, u'0');
}

} // namespace orlex::banking

std::unique_ptr<TblRegrasBanco> CriarRegrasBanco(const QString &ACodigo, const QString &AMetodo,
                                                 const QString &ASemClasse,
                                                 const QString &ASemMetodo,
                                                 const QString &ACodigoMensagem)
{
    const QString chave = CodigoTresDigitos(ACodigo);
    const QString codigo = ACodigoMensagem.isEmpty() ? chave : ACodigoMensagem;
    TblRegrasBancoFactory criar = ClasseDoCodigo(chave);
    if (!criar)
        throw Exception(ASemClasse.arg(codigo));
    std::unique_ptr<TblRegrasBanco> regras = criar();
    if (!regras->PublicaMetodo(AMetodo))
        throw Exception(ASemMetodo.arg(codigo));
    return regras;
}

namespace orlex::banking {

// The rule object for one call of a title's dispatch, with the checks and messages of
// CriarRegrasBanco: the registry's shared object of a class registered by its code, else a new
// one kept in AProprio for the call.
TblRegrasBanco &RegrasDaChamada(const QString &ACodigo, const QString &AMetodo,
                                const QString &ASemClasse, const QString &ASemMetodo,
                                const QString &ACodigoMensagem,
                                std::unique_ptr<TblRegrasBanco> &AProprio)
{
    const int numero = CodigoNumerico(ACodigo);
    if (numero < 0) {
        AProprio = CriarRegrasBanco(ACodigo, AMetodo, ASemClasse, ASemMetodo, ACodigoMensagem);
        return *AProprio;
    }
    RegisterBoletoBanks();
    RegistroBancos &registro = Registro();
    std::unique_ptr<TblRegrasBanco> &regras = registro.Regras[numero];
    if (!regras) {
        TblRegrasBancoFactory criar = registro.PorCodigo[numero];
        if (!criar)
            throw Exception(ASemClasse.arg(ACodigoMensagem.isEmpty() ? ACodigo : ACodigoMensagem));
        regras = criar();
    }
    if (!regras->PublicaMetodo(AMetodo))
        throw Exception(ASemMetodo.arg(ACodigoMensagem.isEmpty() ? ACodigo : ACodigoMensagem));
    return *regras;
}

} // namespace orlex::banking
