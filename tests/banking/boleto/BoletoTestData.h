// Shared pieces of the boleto tests: the reference tables of tests/data/banking, the published
// boletos rebuilt as titles, and realistic titles of every bank of the library.
#pragma once

#include "banking/boleto/blCobranca.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <ostream>
#include <vector>

namespace boletotest {

using orlex::test::ErrorOf;

// The rows of a tab-separated table, without its comment and header lines.
inline std::vector<QStringList> LerTabela(const QString &ANome)
{
    std::vector<QStringList> linhas;
    QFile arquivo(orlex::test::TestData(QStringLiteral("banking/")) + ANome);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return linhas;
    QTextStream entrada(&arquivo);
    bool cabecalho = true;
    while (!entrada.atEnd()) {
        const QString linha = entrada.readLine();
        if (linha.isEmpty() || linha.startsWith(u'#'))
            continue;
        if (cabecalho) {
            cabecalho = false;
            continue;
        }
        linhas.push_back(linha.split(u'\t'));
    }
    return linhas;
}

inline TDateTime DataIso(const QString &AIso)
{
    const QStringList partes = AIso.split(u'-');
    return EncodeDate(partes[0].toInt(), partes[1].toInt(), partes[2].toInt());
}

// A title of the bank with inputs that fit every field of the bank's rules.
inline std::unique_ptr<TblTitulo> TituloDoBanco(const QString &ACodigo)
{
    static const QMap<QString, QString> carteiras = {
        {"237", "09"}, {"208", "09"}, {"341", "109"}, {"001", "17"},  {"033", "101"},
        {"104", "1"},  {"756", "1"},  {"748", "1"},   {"745", "100"}, {"707", "121"},
        {"399", "00"}, {"004", "21"}, {"422", "01"},  {"336", "10"},  {"094", "10"}};
    auto titulo = std::make_unique<TblTitulo>(nullptr);
    TblCedente *cedente = titulo->Cedente();
    TblContaBancaria *conta = cedente->ContaBancaria();
    conta->Banco()->SetCodigo(ACodigo);
    conta->SetCodigoAgencia("3064");
    conta->SetDigitoAgencia("7");
    conta->SetPostoAgencia("02");
    conta->SetNumeroConta("18325");
    conta->SetDigitoConta("4");
    conta->SetTipoConta("01");
    conta->SetTipoContrato("01");
    conta->SetNumeroContrato("0003417");
    conta->SetDigitoContrato("2");
    cedente->SetCodigoCedente("52741");
    cedente->SetDigitoCodigoCedente("3");
    cedente->SetCodigoConvenio("2814637");
    cedente->SetCodigoEmpresaBanco("00417283");
    if (ACodigo == QLatin1String("453"))
        conta->SetCodigoAgencia("0642"); // the bank's free field has three agency digits
    titulo->SetCarteira(carteiras.value(ACodigo, "1"));
    titulo->SetNossoNumero("41873");
    titulo->SetParcela("001");
    titulo->SetDataJuliana("0695");
    titulo->SetDataVencimento(EncodeDate(2025, 3, 10));
    titulo->SetValorDocumento(Currency::Parse("1.234,56"));
    return titulo;
}

inline const QStringList &CodigosDosBancos()
{
    static const QStringList codigos =
        QStringLiteral("707 237 001 004 275 356 033 341 453 422 399 479 409 347 653 745 748 756 "
                       "104 246 212 643 224 021 604 329 457 094 274 594 133 336 208 637")
            .split(u' ');
    return codigos;
}

} // namespace boletotest
