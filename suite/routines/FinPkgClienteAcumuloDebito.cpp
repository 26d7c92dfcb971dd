/*
 * Derives a customer's debt and purchase statistics from one common list of its titles and
 * cheques. ItensCliente loads that list with dates as whole days relative to the database's today,
 * and each statistic filters and sums it in memory. Amounts of open debt come from the title and
 * cheque balance functions, while purchases and accumulated debt use the face value. Relative days
 * turn back into dates only on the way out, through DiaOuNulo. Nothing is kept between calls, so
 * each routine reads the rows anew.
 */
#include "suite/routines/FinPkgClienteAcumuloDebito.h"

#include "suite/routines/FinPkgChequePre.h"
#include "suite/routines/FinPkgFinanceiro.h"
#include "suite/routines/FinPkgTituloReceber.h"
#include "suite/routines/RoutineSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

// One title or cheque of the customer, its dates as days from today (no time).
struct ItemAcumulo {
    // Decides which balance function values the item and whether its due date may be carried
    // forward.
    bool Cheque = false;
    double Chave = 0;
    // 0 when the row has no company.
    double Empresa = 0;
    double Valor = 0;
    // Days from today: -3 is three days ago, 0 today and 2 the day after tomorrow. An empty value
    // means the row has no such date.
    std::optional<double> Emissao;
    std::optional<double> Vencimento;
    // Empty while the item is open.
    std::optional<double> Baixa;
};

// Keeps NULL apart from 0, since 0 is a real value here and means today.
std::optional<double> DiaOpcional(orlex::engine::Statement &q, int column)
{
    if (q.IsNull(column))
        return std::nullopt;
    return q.ValueDouble(column);
}

// Both queries must return the same six columns in the same order, because one reader fills the
// items by position. Settled items are included, so callers that want open ones filter on Baixa
// themselves.
std::vector<ItemAcumulo> ItensCliente(Connection &connection, double cliente, bool titulos,
                                      bool cheques)
{
    std::vector<ItemAcumulo> itens;
    auto le = [&](const QString &sql, bool cheque) {
        std::shared_ptr<orlex::engine::Statement> q = connection.Prepare(sql);
        q->Reset();
        q->Bind(QStringLiteral("CLIENTE"), cliente);
        while (q->Step()) {
            ItemAcumulo item;
            item.Cheque = cheque;
            item.Chave = q->ValueDouble(0);
            item.Empresa = q->IsNull(1) ? 0 : q->ValueDouble(1);
            item.Valor = q->IsNull(2) ? 0 : q->ValueDouble(2);
            item.Emissao = DiaOpcional(*q, 3);
            item.Vencimento = DiaOpcional(*q, 4);
            item.Baixa = DiaOpcional(*q, 5);
            itens.push_back(item);
        }
        q->Reset();
    };
    // Titles come before cheques in the list, each group ordered by key. The dates are subtracted
    // in SQL after TRUNC, so the differences are whole numbers that can be compared for equality.
    if (titulos)
        le(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR,"
                          "       TRUNC(DATA_EMISSAO) - TRUNC(SYSDATE), TRUNC(DATA_VENCIMENTO) - "
                          "TRUNC(SYSDATE),"
                          "       TRUNC(DATA_BAIXA) - TRUNC(SYSDATE)"
                          "  FROM ORLEX_FIN.TITULO_RECEBER WHERE CODIGO_CLIENTE = :CLIENTE"
                          " ORDER BY SEQUENCIAL_TITULO_RECEBER"),
           false);
    if (cheques)
        le(QStringLiteral("SELECT SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, VALOR,"
                          "       TRUNC(DATA) - TRUNC(SYSDATE), TRUNC(VENCIMENTO) - TRUNC(SYSDATE),"
                          "       TRUNC(DATA_BAIXA) - TRUNC(SYSDATE)"
                          "  FROM ORLEX_FIN.CHEQUE_PRE WHERE CODIGO_CLIENTE = :CLIENTE"
                          " ORDER BY SEQUENCIAL_CHEQUE_PRE"),
           true);
    return itens;
}

// The session's current date without its time, the base to which relative days are added.
TDateTime Hoje(Connection &connection)
{
    return std::floor(connection.Context().Now());
}

// The open value now of the open items whose due day, against today, the test accepts.
template <typename Teste>
double DebitoPorVencimento(Connection &connection, double cliente, Teste teste)
{
    const TDateTime agora = connection.Context().Now();
    double total = 0;
    for (const ItemAcumulo &item : ItensCliente(connection, cliente, true, true)) {
        // Settled items are skipped whatever their settlement day. An item without a due date
        // falls in none of the three groups, so overdue, due today and due later can add up to
        // less than the whole debt.
        if (item.Baixa || !item.Vencimento || !teste(*item.Vencimento))
            continue;
        total += item.Cheque ? ChequeValorAberto(connection, item.Chave, agora)
                             : TituloValorAberto(connection, item.Chave, agora);
    }
    return RoundMoney(total);
}

struct Compra {
    double Valor = 0;
    std::optional<double> Dia;
};

// Works in two passes: the first finds the latest issue day, the second sums the titles issued on
// it. With titles of 100 and 50 issued on day -2 and one of 300 on day -9, the result is 150 on
// day -2. Without an issue date Dia stays empty and Valor 0.
Compra UltimaCompra(Connection &connection, double cliente)
{
    Compra c;
    for (const ItemAcumulo &item : ItensCliente(connection, cliente, true, false))
        if (item.Emissao && (!c.Dia || *item.Emissao > *c.Dia))
            c.Dia = item.Emissao;
    if (c.Dia)
        for (const ItemAcumulo &item : ItensCliente(connection, cliente, true, false))
            if (item.Emissao && *item.Emissao == *c.Dia)
                c.Valor += item.Valor;
    c.Valor = RoundMoney(c.Valor);
    return c;
}

// Replays the debt at each day something was issued, since new items are what raise it. Take 100
// issued on day -10 and settled on -5, and 80 issued on -5: day -10 holds 100, while day -5 holds
// only 80 because an item settled that day no longer counts. The answer is 100 on day -10.
Compra MaiorAcumulo(Connection &connection, double cliente, bool comCheques)
{
    const std::vector<ItemAcumulo> itens = ItensCliente(connection, cliente, true, comCheques);
    std::vector<double> dias;
    for (const ItemAcumulo &item : itens)
        if (item.Emissao)
            dias.push_back(*item.Emissao);
    std::sort(dias.begin(), dias.end());
    // std::unique removes only neighbouring duplicates, so the sort above has to come first. The
    // ascending order also makes the earliest day win a tie below.
    dias.erase(std::unique(dias.begin(), dias.end()), dias.end());
    Compra maior;
    for (double dia : dias) {
        double soma = 0;
        for (const ItemAcumulo &item : itens)
            if (item.Emissao && *item.Emissao <= dia && (!item.Baixa || *item.Baixa > dia))
                soma += item.Valor;
        // Rounded before the comparison, so leftover binary fractions cannot make a later equal
        // sum look greater.
        soma = RoundMoney(soma);
        // The first day is taken whatever its sum, so a customer with issue dates gets a day even
        // when the sum is 0.
        if (!maior.Dia || soma > maior.Valor) {
            maior.Valor = soma;
            maior.Dia = dia;
        }
    }
    return maior;
}

// Only "C" leaves the titles out and only "T" leaves the cheques out; any other kind, an empty one
// included, averages both.
double MediaDiasAtraso(Connection &connection, double cliente, const QString &tipo)
{
    const bool titulos = tipo != u"C";
    const bool cheques = tipo != u"T";
    const TDateTime hoje = Hoje(connection);
    double soma = 0;
    int quantos = 0;
    for (const ItemAcumulo &item : ItensCliente(connection, cliente, titulos, cheques)) {
        if (!item.Baixa || !item.Vencimento)
            continue;
        double vencimento = *item.Vencimento;
        // VencimentoProrrogado works on real dates, so today is added before the call and
        // subtracted after it. A title due on day -10 that is carried to -8 and settled on -5 is 3
        // days late, not 5. Cheques keep their own due date.
        if (!item.Cheque)
            vencimento = VencimentoProrrogado(connection, item.Empresa, hoje + vencimento) - hoje;
        // An item paid early adds 0 days instead of a negative delay, yet still counts in the
        // divisor: delays of 3 and 0 average 1.5.
        soma += std::max(0.0, *item.Baixa - vencimento);
        ++quantos;
    }
    // The test for no items avoids dividing by zero. Multiplying by 100 around the rounding keeps
    // two decimals, so 10 days over 3 items give 3.33.
    return quantos == 0 ? 0.0 : std::round(soma / quantos * 100.0) / 100.0;
}

// Adds the relative day to today's date; an empty day becomes NULL.
QVariant DiaOuNulo(Connection &connection, const std::optional<double> &dia)
{
    if (!dia)
        return {};
    return Hoje(connection) + *dia;
}

} // namespace

void RegisterFinPkgClienteAcumuloDebito(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    // Holds no state and is captured by copy in the routines below, which run after this function
    // has returned.
    auto cliente = [](const Args &a, const char *nome) {
        return NumberArgument(a.value(0), QString::fromLatin1(nome));
    };
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_DEBITO_VENCIDO", true, {"P_CODIGO_CLIENTE"}, 1,
        FieldKind::Float, [cliente](Connection &c, Args &a) -> QVariant {
            // The three debt routines differ only in this test of the due day, where today is 0:
            // below, equal to and above zero split the dated items without overlap.
            return DebitoPorVencimento(
                c, cliente(a, "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_DEBITO_VENCIDO"),
                [](double dia) { return dia < 0; });
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_DEBITO_VINCENDO", true, {"P_CODIGO_CLIENTE"}, 1,
        FieldKind::Float, [cliente](Connection &c, Args &a) -> QVariant {
            return DebitoPorVencimento(
                c, cliente(a, "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_DEBITO_VINCENDO"),
                [](double dia) { return dia == 0; });
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_DEBITO_A_VENCER", true, {"P_CODIGO_CLIENTE"}, 1,
        FieldKind::Float, [cliente](Connection &c, Args &a) -> QVariant {
            return DebitoPorVencimento(
                c, cliente(a, "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_DEBITO_A_VENCER"),
                [](double dia) { return dia > 0; });
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_ULTIMA_COMPRA", true, {"P_CODIGO_CLIENTE"}, 1,
        FieldKind::Float, [cliente](Connection &c, Args &a) -> QVariant {
            return UltimaCompra(
                       c, cliente(a, "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_ULTIMA_COMPRA"))
                .Valor;
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_ULTIMA_COMPRA", true, {"P_CODIGO_CLIENTE"}, 1,
        FieldKind::Date, [cliente](Connection &c, Args &a) -> QVariant {
            return DiaOuNulo(
                c, UltimaCompra(
                       c, cliente(a, "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_ULTIMA_COMPRA"))
                       .Dia);
        }));
    // Pairs the value and date routines of one statistic, so both run MaiorAcumulo with the same
    // choice about cheques. The names are string literals and outlive the loop, which lets the
    // copied pointers be used when the routines are called.
    struct Maior {
        const char *Valor;
        const char *Data;
        bool Cheques;
    };
    for (const Maior &m :
         {Maior{"ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_MAIOR_ACUMULO",
                "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_MAIOR_ACUMULO", false},
          Maior{"ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_MAIOR_EXPOSICAO",
                "ORLEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_MAIOR_EXPOSICAO", true}}) {
        // m is captured by copy because the loop's list is gone by the time the routine runs.
        registry.Register(
            MakeRoutine(m.Valor, true, {"P_CODIGO_CLIENTE"}, 1, FieldKind::Float,
                        [cliente, m](Connection &c, Args &a) -> QVariant {
                            return MaiorAcumulo(c, cliente(a, m.Valor), m.Cheques).Valor;
                        }));
        registry.Register(
            MakeRoutine(m.Data, true, {"P_CODIGO_CLIENTE"}, 1, FieldKind::Date,
                        [cliente, m](Connection &c, Args &a) -> QVariant {
                            return DiaOuNulo(c, MaiorAcumulo(c, cliente(a, m.Data), m.Cheques).Dia);
                        }));
    }
    // Registered under PKG_CLIENTE, unlike the others here. The kind is trimmed and put in upper
    // case first, so "t" selects titles just as "T" does.
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO", true, {"P_CODIGO_CLIENTE", "P_TIPO"}, 2,
        FieldKind::Float, [cliente](Connection &c, Args &a) -> QVariant {
            return MediaDiasAtraso(c, cliente(a, "ORLEX_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO"),
                                   a.value(1).toString().trimmed().toUpper());
        }));
}

} // namespace orlex::suite
