/*
 * Answers a customer's credit limit and current debt, and records manual blocks and unblocks. The
 * debt is built by listing the keys of open titles and cheques and asking each one's open value
 * from the title and cheque routines. A block writes a history row and then the customer's new
 * situation through AppendBlockRow, first for the customer and, when asked, for each other
 * customer of its network. Nothing here commits, so history and situation stand or fall with the
 * caller's transaction.
 */
#include "suite/routines/FinPkgCliente.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/FinPkgChequePre.h"
#include "suite/routines/FinPkgTituloReceber.h"
#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

// Collects the first column of every row before returning. The statement is read to its end and
// reset here, so no query is left half read while the caller runs the balance functions for each
// key.
QVector<double> Keys(Connection &connection, const QString &sql, const RoutineParams &params)
{
    std::shared_ptr<orlex::engine::Statement> query = connection.Prepare(sql);
    query->Reset();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->Bind(it.key(), it.value());
    QVector<double> keys;
    while (query->Step())
        keys.append(query->ValueDouble(0));
    query->Reset();
    return keys;
}

// Sums the open value of the titles and cheques that have no settlement date. The moment is taken
// once, so all items are valued at the same instant even if the loops take a while. A customer
// with nothing open gives 0.
double ValorDebito(Connection &connection, double customer)
{
    const TDateTime now = connection.Context().Now();
    const RoutineParams params{{QStringLiteral("CLIENTE"), customer}};
    double total = 0;
    for (double key :
         Keys(connection,
              QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER"
                             "  FROM ORLEX_FIN.TITULO_RECEBER"
                             " WHERE CODIGO_CLIENTE = :CLIENTE AND DATA_BAIXA IS NULL"),
              params))
        total += TituloValorAberto(connection, key, now);
    for (double key :
         Keys(connection,
              QStringLiteral("SELECT SEQUENCIAL_CHEQUE_PRE FROM ORLEX_FIN.CHEQUE_PRE"
                             " WHERE CODIGO_CLIENTE = :CLIENTE AND DATA_BAIXA IS NULL"),
              params))
        total += ChequeValorAberto(connection, key, now);
    return RoundMoney(total);
}

// The history row is written before the customer is changed, and the previous situation comes from
// the caller instead of being read here. DATA and USUARIO are filled by the database through
// SYSDATE and USER, and the key comes from the sequence.
void AppendBlockRow(Connection &connection, double customer, const QVariant &situacaoAnterior,
                    const QString &tipo, const QVariant &motivo, const QVariant &tipoMotivo,
                    const QVariant &observacao, const QVariant &situacaoAtual)
{
    connection.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                                      " (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO, MOTIVO,"
                                      "  TIPO_MOTIVO, USUARIO, SEQUENCIAL_SITUACAO_ANTERIOR,"
                                      "  OBSERVACAO)"
                                      " VALUES (ORLEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL,"
                                      "  :CLIENTE, SYSDATE, :TIPO, :MOTIVO, :TIPO_MOTIVO, USER,"
                                      "  :ANTERIOR, :OBSERVACAO)"),
                       {{QStringLiteral("CLIENTE"), customer},
                        {QStringLiteral("TIPO"), tipo},
                        {QStringLiteral("MOTIVO"), motivo},
                        {QStringLiteral("TIPO_MOTIVO"), tipoMotivo},
                        {QStringLiteral("ANTERIOR"), situacaoAnterior},
                        {QStringLiteral("OBSERVACAO"), observacao}});
    // Without a new situation only the history grows and the customer keeps the one it has;
    // writing the null through would erase it.
    if (!situacaoAtual.isNull() && situacaoAtual.isValid())
        connection.Execute(
            QStringLiteral("UPDATE ORLEX_FIN.CLIENTE"
                           "   SET SEQUENCIAL_SITUACAO_CLIENTE = :SITUACAO"
                           " WHERE CODIGO_CLIENTE = :CLIENTE"),
            {{QStringLiteral("SITUACAO"), situacaoAtual}, {QStringLiteral("CLIENTE"), customer}});
}

// Arguments: codigo_cliente, motivo, tipo_motivo, tipo, sequencial_situacao_anterior,
// codigo_empresa, sequencial_situacao_atual, desbloquear_com_tit_vencidos, observacao,
// bloqueio_desbloqueio_rede, vistar_desbloqueio.
QVariant BloqueioDesbloqueioManual(Connection &connection, QVector<QVariant> &args)
{
    const QString name = QStringLiteral("ORLEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL");
    const double customer = NumberArgument(args.value(0), name);
    // Trimmed and put in upper case before the test, so " b " is taken as "B". The error below
    // quotes the argument as it was received.
    QString tipo = args.value(3).toString().trimmed().toUpper();
    // Checked before the first write, so a wrong type leaves no history row and no changed
    // situation.
    if (tipo != u"B" && tipo != u"D")
        throw EDatabaseError(QStringLiteral("ORA-20001: Tipo de bloqueio inválido: %1")
                                 .arg(args.value(3).toString()),
                             20001);
    QVariant tipoMotivo = args.value(2);
    // Only an unblock can become a request for approval; a block ignores this flag. The local type
    // and reason code are replaced here, so the network rows further down carry the same "B" and 1
    // as the customer's own row. The situation given is still applied in this case.
    if (tipo == u"D" && NumberArgument(args.value(10), name) == 1) {
        tipo = QStringLiteral("B");
        tipoMotivo = 1;
    }
    const QVariant situacaoAtual = args.value(6);
    AppendBlockRow(connection, customer, args.value(4), tipo, args.value(1), tipoMotivo,
                   args.value(8), situacaoAtual);
    // Any value other than 1 ends the work with the customer alone.
    if (NumberArgument(args.value(9), name) != 1)
        return {};
    // C is the given customer and O each candidate. If C has CGC 10 and CGC_MATRIZ 20, O belongs
    // when either of its own two columns holds 10 or 20, which finds the head office, its branches
    // and sister stores. A null in these columns matches nothing, so customers without a head
    // office are not joined to each other through it. The customer itself is left out, as its row
    // is already written.
    std::shared_ptr<orlex::engine::Statement> network = connection.Prepare(QStringLiteral(
        "SELECT O.CODIGO_CLIENTE, O.SEQUENCIAL_SITUACAO_CLIENTE"
        "  FROM ORLEX_FIN.CLIENTE C, ORLEX_FIN.CLIENTE O"
        " WHERE C.CODIGO_CLIENTE = :CLIENTE AND O.CODIGO_CLIENTE <> C.CODIGO_CLIENTE"
        "   AND (O.CGC IN (C.CGC, C.CGC_MATRIZ) OR O.CGC_MATRIZ IN (C.CGC, C.CGC_MATRIZ))"
        " ORDER BY O.CODIGO_CLIENTE"));
    network->Reset();
    network->Bind(QStringLiteral("CLIENTE"), customer);
    // The whole network is read before anything is written to it: AppendBlockRow updates
    // SEQUENCIAL_SITUACAO_CLIENTE, the very column this query reads as the previous situation.
    QVector<std::pair<double, QVariant>> others;
    while (network->Step())
        others.append({network->ValueDouble(0), network->Value(1)});
    network->Reset();
    // Reason, code, observation and new situation are shared by the network; only the customer and
    // its previous situation differ from row to row.
    for (const auto &[other, anterior] : others)
        AppendBlockRow(connection, other, anterior, tipo, args.value(1), tipoMotivo, args.value(8),
                       situacaoAtual);
    return {};
}

} // namespace

void RegisterFinPkgCliente(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO", true, {"P_CODIGO_CLIENTE"}, 1, FieldKind::Float,
        [](Connection &c, Args &a) -> QVariant {
            // The value goes back as it is read, as a QVariant, so a limit that is not set stays
            // apart from a limit of 0.
            return SelectValue(
                c,
                QStringLiteral("SELECT LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE"
                               " WHERE CODIGO_CLIENTE = :CLIENTE"),
                {{QStringLiteral("CLIENTE"),
                  NumberArgument(a.value(0),
                                 QStringLiteral("ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO"))}});
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO", true, {"P_CODIGO_CLIENTE"}, 1, FieldKind::Float,
        [](Connection &c, Args &a) -> QVariant {
            return ValorDebito(
                c,
                NumberArgument(a.value(0), QStringLiteral("ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO")));
        }));
    registry.Register(MakeRoutine("ORLEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES", true,
                                  {"P_CODIGO_CLIENTE", "P_CODIGO_EMPRESA", "P_SEQUENCIAL_PEDIDO"},
                                  1, FieldKind::Float,
                                  [](Connection &, Args &) -> QVariant { return 0.0; }));
    // BloqueioDesbloqueioManual reads its arguments by position, so the order of these names must
    // match its indexes: TIPO is 3, BLOQUEIO_DESBLOQUEIO_REDE is 9 and VISTAR_DESBLOQUEIO is 10.
    // An index past the end of the arguments reads as an empty QVariant.
    registry.Register(MakeRoutine("ORLEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL", false,
                                  {"CODIGO_CLIENTE", "MOTIVO", "TIPO_MOTIVO", "TIPO",
                                   "SEQUENCIAL_SITUACAO_ANTERIOR", "CODIGO_EMPRESA",
                                   "SEQUENCIAL_SITUACAO_ATUAL", "DESBLOQUEAR_COM_TIT_VENCIDOS",
                                   "OBSERVACAO", "BLOQUEIO_DESBLOQUEIO_REDE", "VISTAR_DESBLOQUEIO"},
                                  4, FieldKind::Unknown, BloqueioDesbloqueioManual));
}

} // namespace orlex::suite
