/*
 * Answers SQL-callable questions about what a payable title costs, owes and has been paid,
 * straight from the title and payment tables. The amount routines share two steps: one read turns
 * the title row into plain facts, and one query adds up the settlements up to a day. The open
 * value combines both, and the updated value puts charges and discounts on top of it in a
 * calculation that touches no database. Two text routines stand apart, one listing the sales
 * orders behind a title and one naming its payee. Nothing is written and no state is kept between
 * calls except the routine names.
 */
#include "suite/routines/FinPkgTituloPagar.h"

#include "suite/routines/RoutineSupport.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

// Used only to build the names handed to the argument readers; the registrations below spell the
// package out in full, so a rename has to touch both.
const QString PacoteTituloPagar = QStringLiteral("ORLEX_FIN.PKG_TITULO_PAGAR");

// What the amount functions read of a payable title; Existe false when there is none.
struct TituloPagarLido {
    bool Existe = false;
    double Indice = 0;
    TDateTime Baixa = 0;
    // LeTituloPagar leaves Fatos.Aberto at 0, because the open amount depends on the day asked; a
    // caller fills it before asking for the updated value.
    FatosTituloPagar Fatos;
};

// The values are taken by position, so the column order of the SELECT and the indexes below have
// to change together.
TituloPagarLido LeTituloPagar(Connection &c, double chave)
{
    std::shared_ptr<orlex::engine::Statement> q = c.Prepare(QStringLiteral(
        "SELECT VALOR, CODIGO_INDICE, DATA_BAIXA, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO,"
        "       MULTA, MORA_DIARIA, VALOR_JUROS, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO,"
        "       DESCONTO_DIARIO, ABATIMENTO, TAXA_BOLETO"
        "  FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    q->Reset();
    q->Bind(QStringLiteral("CHAVE"), chave);
    TituloPagarLido t;
    if (q->Step()) {
        // NULL becomes 0, which the calculation reads as no charge, no discount or no date.
        const auto numero = [&q](int i) { return q->IsNull(i) ? 0.0 : q->ValueDouble(i); };
        // The time of day is dropped so that later comparisons and day counts work on whole days.
        const auto dia = [&q](int i) { return q->IsNull(i) ? 0.0 : std::floor(q->ValueDouble(i)); };
        t.Existe = true;
        t.Fatos.Valor = numero(0);
        t.Indice = numero(1);
        t.Baixa = dia(2);
        t.Fatos.VencimentoOriginal = dia(3);
        t.Fatos.Vencimento = dia(4);
        t.Fatos.Multa = numero(5);
        t.Fatos.MoraDiaria = numero(6);
        t.Fatos.ValorJuros = numero(7);
        t.Fatos.Desconto = numero(8);
        // Only "V" means an amount; NULL or another letter is taken as a percentage.
        t.Fatos.DescontoPercentual = q->IsNull(9) || q->ValueText(9) != u"V";
        t.Fatos.DataDesconto = dia(10);
        t.Fatos.DescontoDiario = numero(11);
        t.Fatos.Abatimento = numero(12);
        t.Fatos.TaxaBoleto = numero(13);
    }
    q->Reset();
    return t;
}

// The gross settled up to the day in the index (see the header).
double LiquidadoPagar(Connection &c, double chave, TDateTime dia, double indice)
{
    // The bound is the midnight after the day, so a payment at any hour of that day still counts:
    // for 45000.6 the limit is 45001, exclusive. A gross of 500 in another currency at a rate of 5
    // adds 100. The sum is NULL without rows and reads as 0. It is not rounded here; AbertoPagar
    // rounds after subtracting.
    return SelectValue(
               c,
               QStringLiteral(
                   "SELECT SUM(CASE WHEN P.MOEDA_PAGAMENTO IS NULL OR P.MOEDA_PAGAMENTO = :INDICE"
                   "                THEN NVL(P.VALOR_BRUTO, 0)"
                   "                WHEN NVL(P.VALOR_COTACAO, 0) > 0"
                   "                THEN NVL(P.VALOR_BRUTO, 0) / P.VALOR_COTACAO"
                   "                ELSE 0 END)"
                   "  FROM ORLEX_FIN.PAGAMENTO_TITULO P"
                   " WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE"
                   "   AND (P.DATA IS NULL OR P.DATA < :ATE)"),
               {{QStringLiteral("CHAVE"), chave},
                {QStringLiteral("INDICE"), indice},
                {QStringLiteral("ATE"), std::floor(dia) + 1}})
        .toDouble();
}

// A title settled later than the day asked still counts as open on that day, so past balances can
// be reproduced.
bool PagarBaixadoAte(const TituloPagarLido &t, TDateTime dia)
{
    return t.Baixa != 0 && t.Baixa <= std::floor(dia);
}

// Takes the title already read, so that VALOR_ATUALIZADO does not read it a second time.
double AbertoPagar(Connection &c, double chave, const TituloPagarLido &t, TDateTime dia)
{
    if (!t.Existe || PagarBaixadoAte(t, dia))
        return 0;
    // An overpaid title gives 0: 100 less 120 settled is not -20.
    return std::max(0.0, RoundMoney(t.Fatos.Valor - LiquidadoPagar(c, chave, dia, t.Indice)));
}

} // namespace

// Example: 100 open, three days late, a fine of 2 and daily interest of 0.50 give 100 + 2 + 1.50 =
// 103.50. Fine and interest are amounts, not percentages.
double TituloPagarAtualizado(const FatosTituloPagar &t, TDateTime dia)
{
    const double hoje = std::floor(dia);
    const double base = t.Abatimento > 0 ? t.Aberto - t.Abatimento : t.Aberto;
    // VENCIMENTO_ORIGINAL, else VENCIMENTO; day 0 when neither is known.
    double vencimento = t.VencimentoOriginal != 0 ? t.VencimentoOriginal : t.Vencimento;
    // TDateTime day 0 (30/12/1899) was a Saturday: day % 7 is 0 on Saturdays, 2 on Mondays.
    const auto diaSemana = [](double d) { return int(std::fmod(std::fmod(d, 7) + 7, 7)); };
    // A due date on a weekend is paid on the Monday after it without charges.
    if (vencimento != 0 && diaSemana(hoje) == 2 &&
        ((diaSemana(vencimento) == 0 && hoje - vencimento == 2) ||
         (diaSemana(vencimento) == 1 && hoje - vencimento == 1)))
        vencimento = hoje;
    // The due day itself is not late. The weekend grace lasts for the Monday only: due on Saturday
    // day 7, Monday day 9 bears no charges, but Tuesday day 10 counts three days, from the
    // Saturday.
    const bool atrasado = vencimento != 0 && hoje > vencimento;
    const double multa = atrasado && t.Multa > 0 ? t.Multa : 0;
    const double mora = atrasado && t.MoraDiaria > 0 ? (hoje - vencimento) * t.MoraDiaria : 0;
    const double juros = t.ValorJuros > 0 ? t.ValorJuros : 0;
    // The percentage applies to the full VALOR, not to what is open: 5 percent of 1000 takes off
    // 50 even when 400 remains. The discount day itself still qualifies.
    const double desconto =
        t.DataDesconto != 0 && t.DataDesconto >= hoje && t.Desconto > 0
            ? (t.DescontoPercentual ? t.Desconto / 100.0 * t.Valor : t.Desconto)
            : 0;
    // Reads the due date afresh, as the one above may have been moved to the Monday.
    const double venctoDiario = t.VencimentoOriginal != 0 ? t.VencimentoOriginal : t.Vencimento;
    const double diario = venctoDiario != 0 && venctoDiario > hoje && t.DescontoDiario > 0
                              ? t.DescontoDiario * (venctoDiario - hoje)
                              : 0;
    // With 1000 open, a discount of 50 and a daily discount of 15, the total is 935; a rebate of
    // 100 makes the base 900 and only the 50 comes off, giving 850.
    double total = base + multa + mora + juros;
    if (t.Abatimento <= 0)
        total = total - desconto - diario;
    else
        total = desconto > 0 ? total - desconto : total - diario;
    return RoundMoney(t.TaxaBoleto + total);
}

QString OrdensVendaTituloPagar(Connection &c, double chave, int coluna)
{
    // An unknown column gives an empty text, which the routine turns into NULL.
    if (coluna < 1 || coluna > 3)
        return QString();
    // The NOT EXISTS keeps the two halves exclusive, so a title listed among the due dates is
    // followed only through them. UNION ALL may repeat an order; the loop below drops repeats.
    std::shared_ptr<orlex::engine::Statement> q = c.Prepare(QStringLiteral(
        "SELECT OV.ID_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE"
        "  FROM ORLEX_FIN.TITULO_PAGAR TP"
        "  JOIN ORLEX_MAT.NOTA_ENTRADA_INVOICE NI ON NI.SEQUENCIAL_NOTA_ENTRADA = TP.SEQUENCIAL_NOTA_ENTRADA"
        "  JOIN ORLEX_VEN.INVOICE I ON I.ID_INVOICE = NI.ID_INVOICE"
        "  JOIN ORLEX_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA"
        " WHERE TP.SEQUENCIAL_TITULO_PAGAR = :CHAVE"
        "   AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.VENCIMENTOS_NOTA VN"
        "                    WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)"
        " UNION ALL "
        "SELECT OV.ID_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE"
        "  FROM ORLEX_MAT.VENCIMENTOS_NOTA VN"
        "  JOIN ORLEX_MAT.NOTA_ENTRADA_INVOICE NI ON NI.SEQUENCIAL_NOTA_ENTRADA = VN.SEQUENCIAL_NOTA_ENTRADA"
        "  JOIN ORLEX_VEN.INVOICE I ON I.ID_INVOICE = NI.ID_INVOICE"
        "  JOIN ORLEX_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA"
        " WHERE VN.SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
    q->Reset();
    q->Bind(QStringLiteral("CHAVE"), chave);
    // Ids are kept as numbers so that 9 sorts before 10; as text, "10" would come first.
    QList<double> ids;
    QStringList textos;
    while (q->Step()) {
        const int i = coluna - 1;
        if (q->IsNull(i))
            continue;
        if (coluna == 1) {
            if (!ids.contains(q->ValueDouble(i)))
                ids << q->ValueDouble(i);
        } else if (!textos.contains(q->ValueText(i))) {
            textos << q->ValueText(i);
        }
    }
    q->Reset();
    if (coluna == 1) {
        std::sort(ids.begin(), ids.end());
        // Fixed notation without decimals keeps long ids whole; the default format would turn
        // 1234567 into 1.23457e+06.
        for (double id : ids)
            textos << QString::number(id, 'f', 0);
    } else {
        std::sort(textos.begin(), textos.end());
    }
    // The cut counts characters, commas included, not entries.
    return textos.join(u',').left(coluna == 2 ? 4000 : 100);
}

void RegisterFinPkgTituloPagar(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    const auto name = [](const char *function) {
        return PacoteTituloPagar + u'.' + QLatin1String(function);
    };

    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO",
        {"P_SEQUENCIAL_TITULO_PAGAR", "P_DATA", "P_CODIGO_INDICE"}, 1,
        [name](Connection &c, const ArgumentReader &a) {
            // Static, so the name is built on the first call only.
            static const QString n = name("VALOR_LIQUIDADO");
            const double chave = a.Number(0, n);
            const TDateTime dia = a.MomentOrNow(c, 1, n);
            double indice = a.Number(2, n);
            // Index 0 stands for the title's own index, which costs an extra read of the title.
            if (indice == 0)
                indice = LeTituloPagar(c, chave).Indice;
            return LiquidadoPagar(c, chave, dia, indice);
        }));
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", {"P_SEQUENCIAL_TITULO_PAGAR", "P_DATA"}, 1,
        [name](Connection &c, const ArgumentReader &a) {
            static const QString n = name("VALOR_ABERTO");
            const double chave = a.Number(0, n);
            const TDateTime dia = a.MomentOrNow(c, 1, n);
            return AbertoPagar(c, chave, LeTituloPagar(c, chave), dia);
        }));
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO", {"P_SEQUENCIAL_TITULO_PAGAR", "P_DATA"}, 1,
        [name](Connection &c, const ArgumentReader &a) {
            static const QString n = name("VALOR_ATUALIZADO");
            const double chave = a.Number(0, n);
            const TDateTime dia = a.MomentOrNow(c, 1, n);
            TituloPagarLido t = LeTituloPagar(c, chave);
            // This exit is needed although the open value would be 0 anyway: the calculation would
            // still add fine, interest and the boleto fee to it. The literal is 0.0 because both
            // returns of the lambda must deduce double.
            if (!t.Existe || PagarBaixadoAte(t, dia))
                return 0.0;
            // Must come before the calculation, which starts from this amount.
            t.Fatos.Aberto = AbertoPagar(c, chave, t, dia);
            return TituloPagarAtualizado(t.Fatos, dia);
        }));
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_PAGO", {"P_SEQUENCIAL_TITULO_PAGAR"}, 1,
        [name](Connection &c, const ArgumentReader &a) {
            static const QString n = name("VALOR_PAGO");
            // Takes neither a day nor an index: net amounts are added as stored, without currency
            // conversion.
            return RoundMoney(
                SelectValue(c,
                            QStringLiteral("SELECT SUM(NVL(VALOR_LIQUIDO, 0))"
                                           "  FROM ORLEX_FIN.PAGAMENTO_TITULO"
                                           " WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                            {{QStringLiteral("CHAVE"), a.Number(0, n)}})
                    .toDouble());
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_TITULO_PAGAR.ORDENS_VENDA", true, {"P_SEQUENCIAL_TITULO_PAGAR", "P_COLUNA"},
        2, FieldKind::String, [name](Connection &c, Args &a) -> QVariant {
            static const QString n = name("ORDENS_VENDA");
            const QString texto = OrdensVendaTituloPagar(c, NumberArgument(a.value(0), n),
                                                         int(NumberArgument(a.value(1), n)));
            return texto.isEmpty() ? QVariant() : QVariant(texto);
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.DESCRICAO_TITULO", true, {"P_SEQUENCIAL_TITULO_PAGAR"}, 1, FieldKind::String,
        [](Connection &c, Args &a) -> QVariant {
            static const QString n = QStringLiteral("ORLEX_FIN.DESCRICAO_TITULO");
            // The left joins keep the title's row when either party is absent, and NVL also falls
            // back to the supplier when the customer has no name.
            const QVariant nome = SelectValue(
                c,
                QStringLiteral("SELECT NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL)"
                               "  FROM ORLEX_FIN.TITULO_PAGAR T"
                               "  LEFT JOIN ORLEX_MAT.FORNECEDOR F"
                               "    ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"
                               "  LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
                               " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                {{QStringLiteral("CHAVE"), NumberArgument(a.value(0), n)}});
            return nome.isNull() || nome.toString().isEmpty() ? QVariant() : QVariant(nome.toString());
        }));
}

} // namespace orlex::suite
