/*
 * Fills the engine's routine registry with the C++ functions behind the suite's stored routines,
 * and offers direct calls for the program right and the current program. A routine is called with
 * the connection and its arguments, and what it must remember until a later call lives in the
 * connection's Context(): the company in Empresa, the rest in PackageState. Rights questions end
 * in RightWithheldIn, whether they come from SQL or from ProgramAllowed. SetCurrentProgram decides
 * which rights rows the GET_NO_ functions read afterwards, so it has to be called when the window
 * changes.
 */
#include "suite/routines/SuiteRoutines.h"

#include "suite/routines/AgrPkgCpr.h"
#include "suite/routines/FinPkgChequePre.h"
#include "suite/routines/FinPkgCliente.h"
#include "suite/routines/FinPkgClienteAcumuloDebito.h"
#include "suite/routines/FinPkgClienteOcorrencias.h"
#include "suite/routines/FinPkgClienteVencidos.h"
#include "suite/routines/FinPkgFinanceiro.h"
#include "suite/routines/FinPkgHistoricoPontualCliente.h"
#include "suite/routines/FinPkgInstrucaoCobranca.h"
#include "suite/routines/FinPkgTipoBaixa.h"
#include "suite/routines/CustoTituloPagar.h"
#include "suite/routines/FinPkgTituloPagar.h"
#include "suite/routines/MatPkgOrdemCompraEntregue.h"
#include "suite/routines/FinPkgTituloComplementar.h"
#include "suite/routines/FinPkgTituloReceber.h"
#include "suite/routines/FinPkgClienteContabilidade.h"
#include "suite/routines/FisPkgContaContabil.h"
#include "suite/routines/FisPkgParametroFornecedor.h"
#include "suite/routines/MatPkgGrupoFornecedor.h"
#include "suite/routines/RoutineSupport.h"
#include "suite/routines/SuiteUsers.h"
#include "suite/routines/VenPkgEntidade.h"
#include "suite/routines/VenPkgTabelaPreco.h"

#include "platform/db/engine/Access.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/SysUtils.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;
using orlex::engine::Routine;
using orlex::engine::RoutineRegistry;

namespace {

// PKG_ORLEX.SET_EMPRESA / GET_EMPRESA: the session's current company.
QVariant SetEmpresa(Connection &connection, QVector<QVariant> &args)
{
    // QVector::value(0) yields an invalid QVariant for an empty list, where args[0] would read out
    // of range.
    connection.Context().Empresa =
        NumberArgument(args.value(0), QStringLiteral("ORLEX.PKG_ORLEX.SET_EMPRESA"));
    return {};
}

QVariant GetEmpresa(Connection &connection, QVector<QVariant> &)
{
    return connection.Context().Empresa;
}

// SET_NLS_PARAMETERS: the Brazilian national-language settings of a suite session.
QVariant SetNlsParameters(Connection &connection, QVector<QVariant> &)
{
    // A reference into the session's own state, since inserts into a copy would be lost on return.
    // QHash::insert replaces the value of a key already there, so a second call leaves the same
    // four entries.
    QHash<QString, QVariant> &state = connection.Context().PackageState;
    state.insert(QStringLiteral("NLS_LANGUAGE"), QStringLiteral("BRAZILIAN PORTUGUESE"));
    state.insert(QStringLiteral("NLS_TERRITORY"), QStringLiteral("BRAZIL"));
    state.insert(QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("DD/MM/YYYY"));
    // The first character is the decimal mark and the second the group separator, as in 1.234,56.
    state.insert(QStringLiteral("NLS_NUMERIC_CHARACTERS"), QStringLiteral(",."));
    return {};
}

// 1 when the right of the query's column is withheld from the session user in the program.
// The program's own row wins over the row for every program ('*'); without a row the right is
// granted (0).
int RightWithheldIn(Connection &connection, const QString &sql, const QString &program)
{
    // Normalised here too because ProgramAllowed passes its caller's text straight on: ' frmTitulo
    // ' is looked up as FRMTITULO.
    const QString name = program.trimmed().toUpper();
    // An empty program is bound as '*', so the IN list becomes ('*', '*') and only the general row
    // can match.
    const QVariant value = SelectValue(
        connection, sql,
        {{QStringLiteral("USUARIO"), SessionUser(connection)},
         {QStringLiteral("PROGRAMA"), name.isEmpty() ? QStringLiteral("*") : name}});
    // Only the value is tested, so a null column in the row that was read counts as granted, just
    // as a missing row does.
    return value.isNull() ? 0 : value.toInt();
}

// PKG_ORLEX.GET_NO_ACESSO / _INSERT / _UPDATE / _DELETE: the right in the current program.
QVariant RightWithheld(Connection &connection, const QString &sql)
{
    // Before SetCurrentProgram has run the key is absent and its text empty, which RightWithheldIn
    // turns into '*'.
    return RightWithheldIn(connection, sql,
                           connection.Context().PackageState.value(PackageKeyPrograma).toString());
}

// The three statements differ only in the column they read.
QString RightsQuery(const char *column)
{
    // DECODE gives the '*' row 1 and a named program 0, so the ascending order puts the program's
    // own row first: with NO_ACESSO 1 for '*' and 0 for FRMX, the program FRMX reads 0. The column
    // goes in through arg() because a bind variable cannot stand for a column name; it comes from
    // the literals in this file, never from a routine's argument.
    return QStringLiteral("SELECT %1 FROM ORLEX.PERMISSAO_PROGRAMA"
                          " WHERE USERNAME = :USUARIO AND PROGRAMA IN (:PROGRAMA, '*')"
                          " ORDER BY DECODE(PROGRAMA, '*', 1, 0)")
        .arg(QLatin1String(column));
}

// PERMISSAO_EMPRESA(company): 1 when the company exists and the session user may use it
// (a row for the company, or the row 0 for every company).
QVariant PermissaoEmpresa(Connection &connection, QVector<QVariant> &args)
{
    // A null company is answered 0 without a query.
    if (args.value(0).isNull())
        return 0;
    const double company = NumberArgument(args.value(0), QStringLiteral("ORLEX.PERMISSAO_EMPRESA"));
    // The outer FROM needs the company's own row, so a user who holds the row 0 still gets 0 for a
    // code that EMPRESA lacks. EXISTS keeps a user with both rows from being counted twice.
    const QVariant count = SelectValue(
        connection,
        QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.EMPRESA E"
                       " WHERE E.CODIGO_EMPRESA = :EMPRESA"
                       "   AND EXISTS (SELECT 1 FROM ORLEX.EMPRESA_USUARIO P"
                       "                WHERE P.USERNAME = :USUARIO"
                       "                  AND P.CODIGO_EMPRESA IN (0, E.CODIGO_EMPRESA))"),
        {{QStringLiteral("EMPRESA"), company},
         {QStringLiteral("USUARIO"), SessionUser(connection)}});
    return count.toInt() > 0 ? 1 : 0;
}

// PKG_ERRO.MENSAGEM_ERRO(raw): the user text of the known error whose text occurs in the raw
// message (the longest such text wins), else the raw message itself.
QVariant MensagemErro(Connection &connection, QVector<QVariant> &args)
{
    const QVariant raw = args.value(0);
    // Null and empty text both give a null result and skip the query.
    if (raw.isNull() || raw.toString().isEmpty())
        return {};
    // The table holds fragments that are searched for inside the raw message. If TEXTO_ERRO has
    // FK_TITULO and FK_TITULO_CHEQUE and the message contains the second, both rows match and the
    // one of 16 characters wins over the one of 9. The id settles equal lengths, so the same
    // message gets the same answer each time.
    const QVariant known =
        SelectValue(connection,
                    QStringLiteral("SELECT MENSAGEM FROM ORLEX.ERRO_CONHECIDO"
                                   " WHERE INSTR(:TEXTO, TEXTO_ERRO) > 0"
                                   " ORDER BY LENGTH(TEXTO_ERRO) DESC, ID_ERRO_CONHECIDO"),
                    {{QStringLiteral("TEXTO"), raw.toString()}});
    // A matching row whose MENSAGEM is null also falls back to the raw text, so the user is not
    // shown an empty error.
    return known.isNull() ? raw.toString() : known.toString();
}

// PKG_INCONSISTENCIA_CONTABIL: records the session's pending accounting inconsistencies for
// the error window, and clears the pending list.
QVariant GravaInconsistencia(Connection &connection, QVector<QVariant> &)
{
    // Only copies: the pending rows stay until ZeraInconsistencia deletes them. Record first and
    // clear afterwards, because clearing first leaves this SELECT nothing to copy, and recording
    // twice without clearing selects the same rows again.
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO"
                       " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                       " SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO"
                       "   FROM ORLEX_FIS.INCONSISTENCIA_PENDENTE"));
    return {};
}

QVariant ZeraInconsistencia(Connection &connection, QVector<QVariant> &)
{
    connection.Execute(QStringLiteral("DELETE FROM ORLEX_FIS.INCONSISTENCIA_PENDENTE"));
    return {};
}

// PKG_RPL.ENABLE_REPLICATION_MODE / DISABLE_REPLICATION_MODE: the session's replication mode
// (the suite's replication leaves the writes made in it alone; the stand-in keeps the switch
// only, which no stand-in reads).
QVariant ReplicationMode(Connection &connection, bool on)
{
    // Both registered procedures end here, each through a lambda that fixes the switch. The key is
    // absent until one of them has been called in the session, so a reader has to take absent as a
    // third case beside 1 and 0.
    connection.Context().PackageState.insert(PackageKeyModoReplicacao, on ? 1 : 0);
    return {};
}

// Packs one routine's description for the registry. The procedures are registered with isFunction
// false and FieldKind::Unknown because they return an empty QVariant; a function names the kind of
// its result.
Routine MakeRoutine(const char *name, bool isFunction, int minArgs, int maxArgs, FieldKind kind,
                    std::function<QVariant(Connection &, QVector<QVariant> &)> call)
{
    Routine routine;
    routine.Name = QLatin1String(name);
    routine.IsFunction = isFunction;
    routine.MinArgs = minArgs;
    routine.MaxArgs = maxArgs;
    routine.ResultKind = kind;
    routine.Call = std::move(call);
    return routine;
}

// Sets the engine's role and logon handlers, registers the routines written above, then lets each
// package add its own to the same registry. A new package needs its Register call here, or its
// names stay unknown to the registry.
void RegisterAll()
{
    RoutineRegistry &registry = RoutineRegistry::Instance();
    // With these two handlers a role change or a logon made through the engine is checked against
    // the suite's own accounts, by SetRole and LogonUser.
    registry.SetRoleHandler([](Connection &connection, const QString &role,
                               const QString &password) { SetRole(connection, role, password); });
    orlex::engine::SetLogonHandler(LogonUser);
    registry.Register(
        MakeRoutine("ORLEX.SET_NLS_PARAMETERS", false, 0, 0, FieldKind::Unknown, SetNlsParameters));
    registry.Register(
        MakeRoutine("ORLEX.PKG_ORLEX.SET_EMPRESA", false, 1, 1, FieldKind::Unknown, SetEmpresa));
    registry.Register(
        MakeRoutine("ORLEX.PKG_ORLEX.GET_EMPRESA", true, 0, 0, FieldKind::Float, GetEmpresa));
    // Ties each routine to the column it reads. They differ in nothing else, so a further right
    // needs only a pair here and its column in the table.
    const std::pair<const char *, const char *> rights[] = {
        {"ORLEX.PKG_ORLEX.GET_NO_ACESSO", "NO_ACESSO"},
        {"ORLEX.PKG_ORLEX.GET_NO_INSERT", "NO_INSERT"},
        {"ORLEX.PKG_ORLEX.GET_NO_UPDATE", "NO_UPDATE"},
        {"ORLEX.PKG_ORLEX.GET_NO_DELETE", "NO_DELETE"},
    };
    for (const auto &[name, column] : rights) {
        const QString sql = RightsQuery(column);
        // The lambda captures sql by value because it is called long after this loop's string is
        // gone.
        registry.Register(MakeRoutine(name, true, 0, 0, FieldKind::Integer,
                                      [sql](Connection &connection, QVector<QVariant> &) {
                                          return RightWithheld(connection, sql);
                                      }));
    }
    registry.Register(
        MakeRoutine("ORLEX.PERMISSAO_EMPRESA", true, 1, 1, FieldKind::Integer, PermissaoEmpresa));
    registry.Register(
        MakeRoutine("ORLEX.PKG_ERRO.MENSAGEM_ERRO", true, 1, 1, FieldKind::String, MensagemErro));
    registry.Register(MakeRoutine("ORLEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                                  false, 0, 0, FieldKind::Unknown, GravaInconsistencia));
    registry.Register(MakeRoutine("ORLEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                                  false, 0, 0, FieldKind::Unknown, ZeraInconsistencia));
    registry.Register(
        MakeRoutine("ORLEX.PKG_RPL.ENABLE_REPLICATION_MODE", false, 0, 0, FieldKind::Unknown,
                    [](Connection &c, QVector<QVariant> &) { return ReplicationMode(c, true); }));
    registry.Register(
        MakeRoutine("ORLEX.PKG_RPL.DISABLE_REPLICATION_MODE", false, 0, 0, FieldKind::Unknown,
                    [](Connection &c, QVector<QVariant> &) { return ReplicationMode(c, false); }));
    RegisterFinPkgFinanceiro(registry);
    RegisterFinPkgTituloReceber(registry);
    RegisterFinPkgTituloComplementar(registry);
    RegisterFinPkgChequePre(registry);
    RegisterFinPkgCliente(registry);
    RegisterFinPkgClienteAcumuloDebito(registry);
    RegisterFinPkgClienteContabilidade(registry);
    RegisterFinPkgClienteOcorrencias(registry);
    RegisterFinPkgHistoricoPontualCliente(registry);
    RegisterFinPkgClienteVencidos(registry);
    RegisterFinPkgInstrucaoCobranca(registry);
    RegisterFinPkgTipoBaixa(registry);
    RegisterFinPkgTituloPagar(registry);
    RegisterFisPkgContaContabil(registry);
    RegisterFisPkgParametroFornecedor(registry);
    RegisterMatPkgGrupoFornecedor(registry);
    RegisterVenPkgEntidade(registry);
    RegisterVenPkgTabelaPreco(registry);
    RegisterAgrPkgCpr(registry);
    RegisterCustoTituloPagar(registry);
    RegisterMatPkgOrdemCompraEntregue(registry);
}

} // namespace

void RegisterSuiteRoutines()
{
    // The comma expression gives the static a value once RegisterAll has run. C++ initialises a
    // local static once and makes other threads wait meanwhile; if RegisterAll throws, the static
    // stays uninitialised and the next call starts it again from the top.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

bool ProgramAllowed(Connection &connection, const QString &program)
{
    // The column states a denial, so 0 means allowed, and a user without a matching row may open
    // the program.
    return RightWithheldIn(connection, RightsQuery("NO_ACESSO"), program) == 0;
}

void SetCurrentProgram(Connection &connection, const QString &program)
{
    // Replaces the program set before. The name is stored in the form the rights query compares;
    // an empty one leaves an empty text, not an absent key, with the same effect on the rights.
    connection.Context().PackageState.insert(PackageKeyPrograma, program.trimmed().toUpper());
}

} // namespace orlex::suite
