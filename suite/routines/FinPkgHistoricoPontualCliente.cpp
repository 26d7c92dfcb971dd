/*
 * Reads and appends the customer's punctuality history and takes snapshots of the customer's
 * credit figures. SituacaoPontualidade looks up the newest row that InserirHistPontualidade has
 * added, so the order of the keys decides which situation holds. AtualizaHistCreditoCliente stands
 * apart: it asks the credit functions through SQL, stores their results as one row and reports
 * back through its in-out arguments. The two writers only insert and never change earlier rows.
 */
#include "suite/routines/FinPkgHistoricoPontualCliente.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

// The newest row is found by the greatest key, not by DATA, so two rows written in the same second
// still have a clear order. The customer is bound once and serves both places where the query
// names it.
QVariant SituacaoPontualidade(Connection &connection, QVector<QVariant> &args)
{
    const double cliente = NumberArgument(
        args.value(0), QStringLiteral("ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE"));
    return SelectValue(connection,
                       QStringLiteral("SELECT H.SITUACAO"
                                      "  FROM ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE H"
                                      " WHERE H.CODIGO_CLIENTE = :CLIENTE"
                                      "   AND H.ID_HISTORICO_PONTUALIDADE ="
                                      "       (SELECT MAX(U.ID_HISTORICO_PONTUALIDADE)"
                                      "          FROM ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE U"
                                      "         WHERE U.CODIGO_CLIENTE = :CLIENTE)"),
                       {{QStringLiteral("CLIENTE"), cliente}});
}

// Arguments: P_CODIGO_CLIENTE, P_SITUACAO, P_SEQUENCIAL_SITUACAO_CLIENTE,
// P_ID_PARAMETROS_PONTUALIDADE.
QVariant InserirHistPontualidade(Connection &connection, QVector<QVariant> &args)
{
    const QString nome =
        QStringLiteral("ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.INSERIR_HIST_PONTUALIDADE");
    const double cliente = NumberArgument(args.value(0), nome);
    // The value is cleaned before the test and stored in that form, so " c " is saved as "C". A
    // Null situation becomes an empty text and is refused like any other wrong value; the message
    // shows the argument as it was given.
    const QString situacao = args.value(1).toString().trimmed().toUpper();
    if (situacao != u"C" && situacao != u"D")
        throw EDatabaseError(QStringLiteral("ORA-20001: Situação de pontualidade inválida: %1")
                                 .arg(args.value(1).toString()),
                             20001);
    // The last two arguments may be missing: value() then gives an invalid QVariant instead of
    // reading past the end of the list, and that is what gets bound.
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_PONTUALIDADE_CLIENTE"
                       " (ID_HISTORICO_PONTUALIDADE, CODIGO_CLIENTE, DATA, USUARIO, SITUACAO,"
                       "  SEQUENCIAL_SITUACAO_CLIENTE, ID_PARAMETROS_PONTUALIDADE)"
                       " VALUES (ORLEX_FIN.SQ_HISTORICO_PONTUALIDADE.NEXTVAL, :CLIENTE, SYSDATE,"
                       "  USER, :SITUACAO, :SEQUENCIAL, :PARAMETRO)"),
        {{QStringLiteral("CLIENTE"), cliente},
         {QStringLiteral("SITUACAO"), situacao},
         {QStringLiteral("SEQUENCIAL"), args.value(2)},
         {QStringLiteral("PARAMETRO"), args.value(3)}});
    return {};
}

// Arguments: P_CODIGO_CLIENTE, P_ATUALIZOU (in out), P_EMPRESA_LOCAL (in out).
QVariant AtualizaHistCreditoCliente(Connection &connection, QVector<QVariant> &args)
{
    const QString nome = QStringLiteral("ORLEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE");
    const double cliente = NumberArgument(args.value(0), nome);
    // A caller may pass the customer alone. Without the resize, the writes to args[1] and args[2]
    // below would fall outside the list.
    args.resize(3);
    // Set before the first return, so an unknown customer is reported as not updated.
    args[1] = 0;
    // The company is filled in before the customer is checked, so the caller gets it back even
    // when nothing is written.
    if (args.value(2).isNull() || !args.value(2).isValid())
        args[2] = connection.Context().Empresa;
    if (SelectValue(connection,
                    QStringLiteral("SELECT 1 FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), cliente}})
            .isNull())
        return {};
    // The same binding serves the three queries below. Each wraps its function in NVL, so a
    // customer without a figure counts as 0 instead of making the sums Null.
    const RoutineParams p{{QStringLiteral("C"), cliente}};
    const double limite =
        SelectValue(connection,
                    QStringLiteral("SELECT NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(:C), 0)"
                                   "  FROM DUAL"),
                    p)
            .toDouble();
    const double debito =
        SelectValue(connection,
                    QStringLiteral("SELECT NVL(ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(:C), 0) FROM DUAL"),
                    p)
            .toDouble();
    const double pedidos =
        SelectValue(connection,
                    QStringLiteral("SELECT NVL(ORLEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:C, 0, 0),"
                                   " 0) FROM DUAL"),
                    p)
            .toDouble();
    // With a limit of 1000, a debit of 300.50 and pending orders of 200, the row gets a total
    // debit of 500.50 and 499.50 available; the available amount goes below zero when the debits
    // exceed the limit. Sums are rounded from the unrounded figures, so they can differ by a cent
    // from the stored parts: 10.004 and 10.004 are stored as 10.00 each, but their total as 20.01.
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL"
                       " (ID_HISTORICO_LIMITE_CREDITO, CODIGO_CLIENTE, DATA_ATUALIZACAO,"
                       "  CODIGO_EMPRESA, VALOR_CREDITO_TOTAL, VALOR_DEBITO_TOTAL,"
                       "  VALOR_DEBITO_FINANCEIRO, VALOR_DEBITO_PEDIDOS_PENDENTES,"
                       "  VALOR_DISPONIVEL, OBSERVACAO_ATUALIZACAO, SITUACAO_ATUALIZACAO)"
                       " VALUES (ORLEX_VEN.SQ_HISTORICO_LIMITE_CREDITO_RPL.NEXTVAL, :C, SYSDATE,"
                       "  :EMPRESA, :LIMITE, :DEBITO_TOTAL, :DEBITO, :PEDIDOS, :DISPONIVEL,"
                       "  :OBSERVACAO, 1)"),
        {{QStringLiteral("C"), cliente},
         {QStringLiteral("EMPRESA"), args.value(2)},
         {QStringLiteral("LIMITE"), RoundMoney(limite)},
         {QStringLiteral("DEBITO_TOTAL"), RoundMoney(debito + pedidos)},
         {QStringLiteral("DEBITO"), RoundMoney(debito)},
         {QStringLiteral("PEDIDOS"), RoundMoney(pedidos)},
         {QStringLiteral("DISPONIVEL"), RoundMoney(limite - debito - pedidos)},
         {QStringLiteral("OBSERVACAO"),
          QStringLiteral("Situação atualizada em %1")
              .arg(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"),
                                  connection.Context().Now()))}});
    // Set only after the insert has gone through; an error raised on the way leaves the 0.
    args[1] = 1;
    return {};
}

} // namespace

void RegisterFinPkgHistoricoPontualCliente(orlex::engine::RoutineRegistry &registry)
{
    registry.Register(MakeRoutine("ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.SITUACAO_PONTUALIDADE",
                                  true, {"P_CODIGO_CLIENTE"}, 1, FieldKind::String,
                                  SituacaoPontualidade));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.INSERIR_HIST_PONTUALIDADE", false,
        {"P_CODIGO_CLIENTE", "P_SITUACAO", "P_SEQUENCIAL_SITUACAO_CLIENTE",
         "P_ID_PARAMETROS_PONTUALIDADE"},
        2, FieldKind::Unknown, InserirHistPontualidade));
    orlex::engine::Routine atualiza =
        MakeRoutine("ORLEX_VEN.ATUALIZA_HIST_CREDITO_CLIENTE", false,
                    {"P_CODIGO_CLIENTE", "P_ATUALIZOU", "P_EMPRESA_LOCAL"}, 1, FieldKind::Unknown,
                    AtualizaHistCreditoCliente);
    // Positions count from 0, so these are P_ATUALIZOU and P_EMPRESA_LOCAL, the same places that
    // AtualizaHistCreditoCliente writes in its argument list. Moving a parameter means changing
    // both.
    atualiza.OutArgs = {1, 2};
    registry.Register(atualiza);
}

} // namespace orlex::suite
