/*
 * Switches on the credit rules of each company, then gives up to six customers their credit
 * settings and three limit changes each, and two of them punctuality rows. The customers are
 * picked once, and their position in that list decides the settings they get and which ones have
 * punctuality rows. Dates count back from the today passed in. The limit itself is only read, so
 * that the last change can end on the value the customer really has.
 */
#include "suite/demo/DemoHistoricoCredito.h"

#include "platform/db/DBTypes.h"
#include "platform/db/engine/Engine.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace orlex::suite {

namespace {

// Returns fewer codes than asked for when the register is small, so callers must check the size
// before indexing.
QVector<double> PrimeirosClientes(orlex::engine::Connection &connection, int quantos)
{
    auto q = connection.Prepare(QStringLiteral(
        "SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE ORDER BY CODIGO_CLIENTE"));
    QVector<double> codigos;
    while (codigos.size() < quantos && q->Step())
        codigos.append(q->ValueDouble(0));
    return codigos;
}

// A value as the change history writes it ("25.000,00").
QString Dinheiro(double valor)
{
    // Dots go in from the right, so an insertion does not shift the positions still to come:
    // 1234567.5 becomes "1234.567", then "1.234.567", and ends as "1.234.567,50". Meant for
    // amounts of zero or more with at most two decimals.
    QString inteiro = QString::number(qint64(valor));
    for (int i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    // Rounding matters because 0.29 * 100 falls just below 29 in floating point and would be cut
    // to 28.
    const int centavos = int(qRound64(valor * 100) % 100);
    return inteiro + u',' + QStringLiteral("%1").arg(centavos, 2, 10, QLatin1Char('0'));
}

} // namespace

void InsertCreditHistoryDemo(orlex::engine::Connection &connection, const QStringList &users,
                             int companies, TDateTime today)
{
    // Companies are taken as numbered 1 to companies. These are updates, so a company without a
    // parameter row gets none.
    for (int company = 1; company <= companies; ++company) {
        connection.Execute(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET"
                                          " SOLICITA_MOTIVO_ALT_LIMITE_CRE = 1,"
                                          " PRAZO_AVALIACAO_CREDITO = 30 WHERE CODIGO_EMPRESA = :E"),
                           {{QStringLiteral("E"), company}});
        connection.Execute(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET"
                                          " ATIVA_POLITICA_PONTUALIDADE = 1 WHERE CODIGO_EMPRESA = :E"),
                           {{QStringLiteral("E"), company}});
    }
    const QString usuario = users.isEmpty() ? QStringLiteral("ORLEX") : users.first();
    const QVector<double> clientes = PrimeirosClientes(connection, 6);
    // A year of changes per customer: from the limit it had to the one it has now.
    const struct {
        int Dias;
        // A Para of -1 stands for the customer's present limit, known only inside the loop. Each
        // De repeats the Para before it, which keeps the chain of changes unbroken.
        double De, Para;
        const char *Motivo;
    } mudancas[] = {
        {330, 0, 15000, "Limite inicial aprovado pelo comitê de crédito"},
        {200, 15000, 25000, "Aumento de compras na safra de soja"},
        {40, 25000, -1, "Revisão semestral: pontualidade e garantias"},
    };
    for (int i = 0; i < clientes.size(); ++i) {
        const double cliente = clientes[i];
        auto limite = connection.Prepare(QStringLiteral(
            "SELECT NVL(LIMITE_CREDITO, 0) FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"));
        limite->Bind(QStringLiteral("C"), cliente);
        const double atual = limite->Step() ? limite->ValueDouble(0) : 0.0;
        // Releases the query before the same table is updated.
        limite.reset();
        // Reason and evaluation date repeat the latest change: 40 is its Dias and 30 the days
        // allowed, so the date lies ten days before today. Changing Dias there means changing the
        // 40 here. The grades run from 80 to 95, and the limit block alternates between customers.
        connection.Execute(
            QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET BLOQUEIO_LIMITE = :BL, PARTICIPA_CREDITO = 1,"
                           " GRAU_RECEBIMENTO = :GRAU, TIPO_LIMITE_PEDIDO = :TIPO,"
                           " UTILIZA_MORA_DIARIA = 1, PERCENTUAL_MORA_DIARIA = 0.033,"
                           " MOTIVO_ALT_LIMITE_CREDITO = :MOTIVO, PRAZO_AVALIACAO_DIAS = :PRAZO,"
                           " USUARIO_ALT_LIMITE_CREDITO = :USUARIO WHERE CODIGO_CLIENTE = :C"),
            {{QStringLiteral("BL"), i % 2},
             {QStringLiteral("GRAU"), 80 + 3 * i},
             {QStringLiteral("TIPO"), i == 4 ? QStringLiteral("D") : QStringLiteral("P")},
             {QStringLiteral("MOTIVO"), QString::fromUtf8(mudancas[2].Motivo)},
             {QStringLiteral("PRAZO"), orlex::db::DateTimeToVariant(today - 40 + 30)},
             {QStringLiteral("USUARIO"), usuario},
             {QStringLiteral("C"), cliente}});
        for (const auto &m : mudancas) {
            // With a present limit of 40000 the last change reads "Limite de Crédito: 25.000,00
            // para 40.000,00".
            const QString historico = QStringLiteral("Limite de Crédito: ") + Dinheiro(m.De) +
                                      QStringLiteral(" para ") +
                                      Dinheiro(m.Para < 0 ? atual : m.Para);
            // The fraction 10.0 / 24 adds ten hours to the date.
            connection.Execute(
                QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_LIMITE_CREDITO"
                               " (ID_HISTORICO_LIMITE_CREDITO, CODIGO_CLIENTE, DATA, USUARIO,"
                               "  HISTORICO, MOTIVO_ALT_LIMITE_CREDITO, PRAZO_AVALIACAO_DIAS)"
                               " VALUES (ORLEX_FIN.SQ_HISTORICO_LIMITE_CREDITO.NEXTVAL, :C, :DATA,"
                               "  :USUARIO, :HISTORICO, :MOTIVO, :PRAZO)"),
                {{QStringLiteral("DATA"), orlex::db::DateTimeToVariant(today - m.Dias + 10.0 / 24)},
                 {QStringLiteral("USUARIO"), usuario},
                 {QStringLiteral("HISTORICO"), historico},
                 {QStringLiteral("MOTIVO"), QString::fromUtf8(m.Motivo)},
                 {QStringLiteral("PRAZO"), orlex::db::DateTimeToVariant(today - m.Dias + 30)},
                 {QStringLiteral("C"), cliente}});
        }
    }
    // Punctuality: the third customer's limit is frozen; the second's was, and was released.
    const struct {
        // Cliente is a position in clientes, counted from 0, not a customer code.
        int Cliente, Dias;
        const char *Situacao;
    } pontualidade[] = {{1, 60, "C"}, {1, 20, "D"}, {2, 15, "C"}};
    for (const auto &p : pontualidade) {
        // With fewer customers in the register, the rows for the missing positions are left out.
        if (p.Cliente >= clientes.size())
            continue;
        // Selecting from CLIENTE copies the customer's present situation into the row. Freezes
        // ("C") are signed ORLEX, releases by the demo user.
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE"
                           " (ID_HISTORICO_PONTUALIDADE, CODIGO_CLIENTE, DATA, USUARIO, SITUACAO,"
                           "  ID_PARAMETROS_PONTUALIDADE, SEQUENCIAL_SITUACAO_CLIENTE)"
                           " SELECT ORLEX_FIN.SQ_HISTORICO_PONTUALIDADE.NEXTVAL, C.CODIGO_CLIENTE,"
                           "  :DATA, :USUARIO, :SITUACAO, 2, C.SEQUENCIAL_SITUACAO_CLIENTE"
                           "  FROM ORLEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :C"),
            {{QStringLiteral("DATA"), orlex::db::DateTimeToVariant(today - p.Dias + 9.0 / 24)},
             {QStringLiteral("USUARIO"), p.Situacao[0] == 'C' ? QStringLiteral("ORLEX") : usuario},
             {QStringLiteral("SITUACAO"), QString::fromLatin1(p.Situacao)},
             {QStringLiteral("C"), clientes[p.Cliente]}});
    }
}

} // namespace orlex::suite
