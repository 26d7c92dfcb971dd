/*
 * Splits a payable title's value over cost lines, taking the proportions either from an inbound
 * invoice's cost distribution or from an apportionment table. Both paths read the title's value,
 * load their source lines in one common form and check the total weight. Only then do they hand
 * over to the shared step that deletes the title's lines and inserts the new ones. That order
 * matters, because the shared step checks nothing itself.
 */
#include "suite/routines/CustoTituloPagar.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/RoutineSupport.h"

#include <cmath>
#include <vector>

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

[[noreturn]] void RecusaCustoPagar(const QString &texto)
{
    throw EDatabaseError(QStringLiteral("ORA-20001: ") + texto, 20001);
}

// Keys travel as doubles; rounding to a whole number first prints them without decimals or an
// exponent.
QString ChaveCustoPagar(double chave) { return QString::number(qint64(std::llround(chave))); }

// One source line in the form both origins share. Peso is an amount for an invoice and a
// percentage for a table; only its ratio to the total weight matters. The QVariant members carry a
// NULL through to the inserted line.
struct LinhaFonteCusto {
    QVariant Empenho;
    QVariant Objeto;
    double Peso = 0;
    QVariant Historico;
};

// Columns are read by position, so each query must give commitment, cost object, weight and
// history in that order and name its key :CHAVE. The row order is kept and decides which line
// absorbs the rounding, hence the ORDER BY in both queries.
std::vector<LinhaFonteCusto> LeLinhasFonteCusto(Connection &c, const QString &sql, double chave)
{
    auto q = c.Prepare(sql);
    q->Bind(QStringLiteral("CHAVE"), chave);
    std::vector<LinhaFonteCusto> linhas;
    while (q->Step()) {
        LinhaFonteCusto l;
        l.Empenho = q->Value(0);
        l.Objeto = q->Value(1);
        l.Peso = q->ValueDouble(2);
        l.Historico = q->Value(3);
        linhas.push_back(l);
    }
    return linhas;
}

// NVL turns a NULL value into 0, so a null result can only mean that the title does not exist.
double ValorTituloCusto(Connection &c, double titulo)
{
    const QVariant valor = SelectValue(
        c,
        QStringLiteral("SELECT NVL(VALOR, 0) FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
        {{QStringLiteral("CHAVE"), titulo}});
    if (valor.isNull())
        RecusaCustoPagar(QStringLiteral("Título a pagar %1 não encontrado.").arg(ChaveCustoPagar(titulo)));
    return valor.toDouble();
}

// The title's lines replaced by the sources' shares of its value: weight over the total weight,
// to the cent, the last line taking what is left.
void SubstituiCustosTitulo(Connection &c, double titulo, double valor, const std::vector<LinhaFonteCusto> &fontes,
                           double pesoTotal, const QVariant &origem)
{
    // The caller must already have made sure that fontes has lines and pesoTotal is not zero: an
    // empty list would just erase the title's costs, and a zero weight would divide by zero below.
    c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
              {{QStringLiteral("CHAVE"), titulo}});
    double distribuido = 0;
    for (size_t i = 0; i < fontes.size(); ++i) {
        const bool ultima = i + 1 == fontes.size();
        // A value of 100.00 over three equal weights gives 33.33, 33.33 and 33.34. A single line
        // is also the last one and takes the whole value.
        const double parte =
            ultima ? RoundMoney(valor - distribuido) : RoundMoney(valor * fontes[i].Peso / pesoTotal);
        // Rounding the running sum at each step keeps binary fractions from building up and
        // reaching the last line's remainder.
        distribuido = RoundMoney(distribuido + parte);
        const QVariant id = SelectValue(c, QStringLiteral("SELECT ORLEX_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL FROM DUAL"));
        c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR,"
                                 " SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM,"
                                 " ID_HISTORICO) VALUES (:ID, :CHAVE, :EMPENHO, :OBJETO, :VALOR, :ORIGEM, :HISTORICO)"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("CHAVE"), titulo},
                   {QStringLiteral("EMPENHO"), fontes[i].Empenho},
                   {QStringLiteral("OBJETO"), fontes[i].Objeto},
                   {QStringLiteral("VALOR"), parte},
                   {QStringLiteral("ORIGEM"), origem},
                   {QStringLiteral("HISTORICO"), fontes[i].Historico}});
    }
}

// The invoice's amounts are used only as proportions, so they need not add up to the title's
// value: lines of 30 and 10 split a title of 200 into 150 and 50.
void GeraCustoDaNota(Connection &c, double nota, double titulo)
{
    const double valor = ValorTituloCusto(c, titulo);
    const std::vector<LinhaFonteCusto> fontes = LeLinhasFonteCusto(
        c,
        QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ID_HISTORICO"
                       "  FROM ORLEX_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = :CHAVE"
                       " ORDER BY ID_NOTA_ENTRADA_CUSTO"),
        nota);
    double total = 0;
    for (const LinhaFonteCusto &l : fontes)
        total += l.Peso;
    // The total is compared after rounding to the cent, so lines of 50 and -50, or a mere binary
    // residue, are refused before they become a divisor.
    if (fontes.empty() || RoundMoney(total) == 0)
        RecusaCustoPagar(QStringLiteral("A nota de entrada %1 não possui distribuição de custos.")
                             .arg(ChaveCustoPagar(nota)));
    SubstituiCustosTitulo(c, titulo, valor, fontes, total, QStringLiteral("M"));
}

void IncluiCustoDaTabela(Connection &c, double tabela, double titulo)
{
    const double valor = ValorTituloCusto(c, titulo);
    // The constant NULL fills the fourth column the reader expects, so lines made from a table
    // carry no ID_HISTORICO.
    const std::vector<LinhaFonteCusto> fontes = LeLinhasFonteCusto(
        c,
        QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL, NULL"
                       "  FROM ORLEX_GER.TABELA_RATEIO_ITEM WHERE ID_TABELA_RATEIO = :CHAVE"
                       " ORDER BY ID_TABELA_RATEIO_ITEM"),
        tabela);
    if (fontes.empty())
        RecusaCustoPagar(QStringLiteral("A tabela de rateio %1 não possui itens.").arg(ChaveCustoPagar(tabela)));
    double total = 0;
    for (const LinhaFonteCusto &l : fontes)
        total += l.Peso;
    // The margin absorbs only binary residue. Three lines of 33.3333 add up to 99.9999 and are
    // refused; a table in thirds needs one line of 33.3334.
    if (std::abs(total - 100.0) > 1e-6)
        RecusaCustoPagar(QStringLiteral("Os percentuais da tabela de rateio %1 somam %2, e não 100.")
                             .arg(ChaveCustoPagar(tabela), FormatFloat(QStringLiteral("0.####"), total)));
    // Divides by exactly 100, not by the sum that may be off by a residue. The empty origin leaves
    // ORIGEM NULL, while lines from an invoice carry 'M'.
    SubstituiCustosTitulo(c, titulo, valor, fontes, 100.0, QVariant());
}

} // namespace

void RegisterCustoTituloPagar(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    registry.Register(MakeRoutine("ORLEX_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR", false,
                                  {"P_SEQUENCIAL_NOTA_ENTRADA", "P_SEQUENCIAL_TITULO_PAGAR", "P_DATA_VENCIMENTO"}, 2,
                                  FieldKind::Unknown, [](Connection &c, Args &a) -> QVariant {
                                      static const QString n =
                                          QStringLiteral("ORLEX_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR");
                                      // The source's key comes first and the title's second, here
                                      // and in the routine below. Both are plain doubles, so the
                                      // compiler would not notice a swap.
                                      GeraCustoDaNota(c, NumberArgument(a.value(0), n), NumberArgument(a.value(1), n));
                                      return {};
                                  }));
    registry.Register(MakeRoutine("ORLEX_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR", false,
                                  {"P_ID_TABELA_RATEIO", "P_SEQUENCIAL_TITULO_PAGAR"}, 2, FieldKind::Unknown,
                                  [](Connection &c, Args &a) -> QVariant {
                                      static const QString n = QStringLiteral(
                                          "ORLEX_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR");
                                      IncluiCustoDaTabela(c, NumberArgument(a.value(0), n),
                                                          NumberArgument(a.value(1), n));
                                      return {};
                                  }));
}

} // namespace orlex::suite
