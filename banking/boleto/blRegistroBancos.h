// The registry of bank rule classes and the dispatch of a title's calls to them, as the
// library's units share them (blRegistroBancos.cpp; the registry's own routines are declared in
// blCobranca.h).
#pragma once

#include "banking/boleto/blCobranca.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <utility>
#include <vector>

namespace orlex::banking {

struct RegistroBancos {
    std::vector<std::pair<QString, TblRegrasBancoFactory>> Classes;
    // The classes named "TblBanco" and three digits, by their code: the lookup of every title
    // reads one slot, without a scan.
    TblRegrasBancoFactory PorCodigo[1000] = {};
    // One rule object of each such class, made on its first call and shared by the calls of
    // the title's dispatch after it (the classes hold no state).
    std::unique_ptr<TblRegrasBanco> Regras[1000];
};

inline RegistroBancos &Registro()
{
    static RegistroBancos registro;
    return registro;
}

// A bank code of three ASCII digits as a number, else -1.
inline int CodigoNumerico(QStringView ACodigo)
{
    if (ACodigo.size() != 3)
        return -1;
    int codigo = 0;
    for (QChar c : ACodigo) {
        const unsigned d = unsigned(c.unicode()) - '0';
        if (d > 9)
            return -1;
        codigo = codigo * 10 + int(d);
    }
    return codigo;
}

// The code through FormatarCampo to three digits; three digits stay the same text.
QString CodigoTresDigitos(const QString &ACodigo);

// The rule object for one call of a title's dispatch, with the checks and messages of
// CriarRegrasBanco: the registry's shared object of a class registered by its code, else a new
// one kept in AProprio for the call.
TblRegrasBanco &RegrasDaChamada(const QString &ACodigo, const QString &AMetodo,
                                const QString &ASemClasse, const QString &ASemMetodo,
                                const QString &ACodigoMensagem,
                                std::unique_ptr<TblRegrasBanco> &AProprio);

// The key of the title's bank and the code that its messages and bar code show: an account of
// bank 229 reads 237 there (its class is still looked up as 229).
class CodigosBancoTitulo {
public:
    explicit CodigosBancoTitulo(const TblTitulo *ATitulo)
    {
        // A stored code is three digits or empty; only another is formatted for the lookup.
        const QString &banco = ATitulo->Cedente()->ContaBancaria()->Banco()->Codigo();
        FNumero = CodigoNumerico(banco);
        if (FNumero < 0) {
            FFormatado = FormatarCampo(banco, 3, false, u'0');
            FChave = &FFormatado;
        } else {
            FChave = &banco;
        }
        static const QString bradesco = QStringLiteral("237");
        FCodigo = CodigoIgual(*FChave, "229") ? &bradesco : FChave;
    }
    const QString &Chave() const { return *FChave; }
    const QString &Codigo() const { return *FCodigo; }
    // The stored code as a number, when it is three digits; else -1.
    int Numero() const { return FNumero; }

private:
    int FNumero;
    QString FFormatado;
    const QString *FChave;
    const QString *FCodigo;
};

} // namespace orlex::banking
