/*
 * Checks, writes, deletes and totals the cost lines that split a payable title over commitments
 * and cost objects (ORLEX_FIN.CUSTO_TITULO_PAGAR). A save runs the permission check, then the line
 * rules, which may change the line's cost object, and only then the INSERT or UPDATE; a deletion
 * runs the permission check and the invoice lock first. Expected refusals come back as a
 * RecusaPagar that tests false when there is nothing to object to, while database errors mostly
 * travel as exceptions. Title and settings are read from the database again at each check, and
 * writes run inside a savepoint guard that is told to keep them only after they succeed.
 */
#include "payables/RateioCustoPagar.h"

#include "payables/GeracaoParcelasPagar.h"
#include "platform/db/DBTypes.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

#include <QHash>

#include <cmath>

namespace orlex::payables {

using orlex::frame::NovaConsulta;

namespace {

using ParametrosCustoPagar = QList<QPair<QString, QVariant>>;

// Common entry for the reads below: it binds, opens and returns the query placed on its first row,
// and the caller owns it. Each name in params must occur in the SQL text.
std::unique_ptr<TQuery> AbreCustoPagar(const QStringList &sql, const ParametrosCustoPagar &params)
{
    auto q = NovaConsulta(sql);
    for (const auto &[nome, valor] : params) {
        // The numeric kinds are all bound as float, so a key is sent the same way whether the
        // caller holds it as an int or a double.
        if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Int ||
            valor.typeId() == QMetaType::LongLong)
            q->ParamByName(nome)->SetAsFloat(valor.toDouble());
        else
            q->ParamByName(nome)->SetValue(valor);
    }
    q->Open();
    return q;
}

// First column of the first row. No row and a NULL both give an invalid QVariant, which the
// callers turn into 0 or an empty string; use ExisteCustoPagar where the difference matters.
QVariant ValorCustoPagar(const QStringList &sql, const ParametrosCustoPagar &params)
{
    auto q = AbreCustoPagar(sql, params);
    if (q->Eof() || q->Fields(0)->IsNull())
        return {};
    return q->Fields(0)->AsVariant();
}

// Looks only at whether a row came back. A SELECT count(...) returns a row even for zero matches,
// so counts have to go through ContaCustoPagar instead.
bool ExisteCustoPagar(const QStringList &sql, const ParametrosCustoPagar &params)
{
    auto q = AbreCustoPagar(sql, params);
    return !q->Eof();
}

int ContaCustoPagar(const QStringList &sql, const ParametrosCustoPagar &params)
{
    return ValorCustoPagar(sql, params).toInt();
}

QString FormataCustoPagar(double valor) { return FormatFloat(QStringLiteral("##,###,###,##0.00"), valor); }

// The stored title as the cost rules read it.
struct TituloCustoPagar {
    // False when the key has no row; the other fields then keep these defaults, and some callers
    // rely on that instead of testing Existe.
    bool Existe = false;
    double Empresa = 0;
    // The minimum due term is looked up with this company, whereas accounts and commitments are
    // looked up with Empresa.
    double EmpresaLocal = 0;
    double Fornecedor = 0;
    QString Numero;
    TDateTime Emissao = 0;
    TDateTime Vencimento = 0;
    // Derived: true as soon as DATA_BAIXA has a value.
    bool Baixado = false;
    // 0 stands for a title without an entry invoice.
    double Nota = 0;
    QString Origem;
    // Values A and V ask for a second permission in VerificaPermissaoDistribuicaoPagar.
    QString Situacao;
    double Valor = 0;
    double Especie = 0;
};

// Copies the row into a plain struct, so the query is closed on return and the rules work on one
// consistent reading. An unknown key is no error: it gives Existe false, empty texts and zeros.
TituloCustoPagar LeTituloCustoPagar(double chave)
{
    auto q = AbreCustoPagar(
        {QStringLiteral("SELECT /*PRG #4044*/ CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO,"),
         QStringLiteral("       DATA_EMISSAO, DATA_VENCIMENTO, DATA_BAIXA, SEQUENCIAL_NOTA_ENTRADA, ORIGEM,"),
         QStringLiteral("       SITUACAO_APROVACAO, VALOR, SEQUENCIAL_ESPECIE_TITULO"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :chave")},
        {{QStringLiteral("chave"), chave}});
    TituloCustoPagar t;
    if (q->Eof())
        return t;
    auto f = [&](const char *c) { return q->FieldByName(QString::fromLatin1(c)); };
    t.Existe = true;
    t.Empresa = f("CODIGO_EMPRESA")->AsFloat();
    t.EmpresaLocal = f("CODIGO_EMPRESA_LOCAL")->AsFloat();
    t.Fornecedor = f("CODIGO_FORNECEDOR")->AsFloat();
    t.Numero = f("NUMERO_TITULO")->AsString();
    t.Emissao = f("DATA_EMISSAO")->AsDateTime();
    t.Vencimento = f("DATA_VENCIMENTO")->AsDateTime();
    t.Baixado = !f("DATA_BAIXA")->IsNull();
    t.Nota = f("SEQUENCIAL_NOTA_ENTRADA")->AsFloat();
    t.Origem = f("ORIGEM")->AsString();
    t.Situacao = f("SITUACAO_APROVACAO")->AsString();
    t.Valor = f("VALOR")->AsFloat();
    t.Especie = f("SEQUENCIAL_ESPECIE_TITULO")->AsFloat();
    return t;
}

RecusaPagar Recusa(const QString &mensagem, TMsgDlgType tipo) { return RecusaPagar{mensagem, tipo}; }

// The employee row's column for the session's user; none without a row.
std::optional<int> DireitoFuncionarioPagar(const char *coluna, const char *programa)
{
    // A bind variable cannot stand for a column, so coluna and the tag in programa become part of
    // the SQL text; the callers in this file pass literals. The empty optional keeps "no employee
    // row" apart from a stored 0, which the two permission checks treat differently.
    auto q = AbreCustoPagar({QStringLiteral("SELECT %1 %2 FROM ORLEX_RH.FUNCIONARIO")
                                 .arg(QString::fromLatin1(programa), QString::fromLatin1(coluna)),
                             QStringLiteral("WHERE USERNAME = USER")},
                            {});
    if (q->Eof())
        return std::nullopt;
    return q->Fields(0)->AsInteger();
}

// Only the value 1 switches a setting on; a setting without a value converts to 0 and counts as
// off.
bool ConfiguracaoUmPagar(const char *coluna)
{
    return PegaConfiguracao(QString::fromLatin1(coluna)).toInt() == 1;
}

// The invoice-born lock: a title of origin M whose invoice, of origin M, was entered on or after
// the day the suite began keeping invoices' cost lines on the invoice.
bool CustoTravadoPelaNotaPagar(const TituloCustoPagar &t)
{
    // Both facts are already in the struct, so titles without an invoice or of another origin are
    // answered without further queries.
    if (t.Nota == 0 || t.Origem != u"M")
        return false;
    // Without a start date in the configuration the lock does not apply to any title.
    const QVariant inicio = PegaConfiguracao(QStringLiteral("DATA_SISTEMA_CUSTO_NE"));
    if (inicio.isNull())
        return false;
    auto q = AbreCustoPagar({QStringLiteral("SELECT /*PRG #1754*/ ORIGEM, DATA_ENTRADA FROM ORLEX_MAT.NOTA_ENTRADA"),
                             QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :nota")},
                            {{QStringLiteral("nota"), t.Nota}});
    if (q->Eof() || q->FieldByName(QStringLiteral("ORIGEM"))->AsString() != u"M" ||
        q->FieldByName(QStringLiteral("DATA_ENTRADA"))->IsNull())
        return false;
    // DateOf drops the time of day, so the start day itself counts. With a start of 10 May 14:00,
    // an invoice entered on 10 May 08:00 is locked and one entered on 9 May is not.
    return DateOf(orlex::db::VariantToDateTime(inicio)) <=
           DateOf(q->FieldByName(QStringLiteral("DATA_ENTRADA"))->AsDateTime());
}

// Shared by the line rules and the deletion, so both refuse with the same text.
const QString MensagemTravaNotaPagar = QStringLiteral(
    "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de "
    "Entrada, é necessário ajustar a Distribuição Financeira da Nota!");

} // namespace

// Two gates. The first asks the employee's general right to touch the distribution; the second
// applies only when payment approval is configured and the title is already approved or endorsed.
// The action picks just the verb in the message: the same two columns decide for add, change and
// delete.
RecusaPagar VerificaPermissaoDistribuicaoPagar(TAcaoDistribuicaoPagar acao, double sequencialTitulo)
{
    const QString verbo = acao == TAcaoDistribuicaoPagar::Adicionar ? QStringLiteral("adicionar")
                          : acao == TAcaoDistribuicaoPagar::Alterar ? QStringLiteral("alterar")
                                                                    : QStringLiteral("excluir");
    // Here a missing employee row refuses just like a 0 does.
    const std::optional<int> permite = DireitoFuncionarioPagar("PERMITE_EXCLUIR_DISTRIB_FIN", "/*PRG #4050*/");
    if (!permite || *permite == 0)
        return Recusa(QStringLiteral("Usuário não possui permissão para ") + verbo + QStringLiteral(" a Distribuição Financeira !"),
                      mtInformation);
    // With APROVACAO_PAGAMENTO off, the first right alone is enough and the title is not even
    // read.
    if (!ConfiguracaoUmPagar("APROVACAO_PAGAMENTO"))
        return {};
    const TituloCustoPagar t = LeTituloCustoPagar(sequencialTitulo);
    // An unknown title has an empty Situacao and so passes here; a line save still refuses it
    // later, in VerificaLinhaCustoPagar.
    if (t.Situacao != u"A" && t.Situacao != u"V")
        return {};
    // Titles of origin P are exempt from the second right whatever their approval state.
    if (t.Origem == u"P")
        return {};
    const std::optional<int> altera = DireitoFuncionarioPagar("ALTERAR_DISTRIBUICAO", "/*PRG #4044*/");
    // Only an explicit 0 refuses. The missing row was already dealt with by the first gate.
    if (altera && *altera == 0)
        return Recusa(QStringLiteral("Usuário não possui permissão para ") + verbo +
                          QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
                      mtInformation);
    return {};
}

// Finds the account whose CONTA equals the commitment's code, which is how the unified chart ties
// the two together. Accounts of the company itself and of the companies it is a branch of both
// match. Without a match the result is returned with Existe not set.
ContaContabilEmpenhoPagar LeContaContabilEmpenhoPagar(double empenho, double empresa)
{
    ContaContabilEmpenhoPagar c;
    // Only the first row is used, so ORDER BY decides between several matches: if company 12 is a
    // branch of company 3 and both have the account, the one of company 3 is taken.
    auto q = AbreCustoPagar(
        {QStringLiteral("SELECT /*PRG #4046*/ e.CODIGO_EMPENHO, NVL(c.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,"),
         QStringLiteral("       (SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO o"),
         QStringLiteral("         WHERE o.CODIGO_CONTA_CONTABIL = c.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,"),
         QStringLiteral("       c.CODIGO_CONTA_CONTABIL, c.CONTA"),
         QStringLiteral("  FROM ORLEX_FIS.CONTA_CONTABIL c, ORLEX_GER.EMPENHO e"),
         QStringLiteral(" WHERE e.CODIGO_EMPENHO = :codigo_empenho AND c.CONTA = e.CODIGO_EMPENHO"),
         QStringLiteral("   AND (c.CODIGO_EMPRESA = :codigo_empresa OR c.CODIGO_EMPRESA IN"),
         QStringLiteral("        (SELECT f.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL f"),
         QStringLiteral("          WHERE f.CODIGO_EMPRESA_FILIAL = :codigo_empresa))"),
         QStringLiteral(" ORDER BY c.CODIGO_EMPRESA")},
        {{QStringLiteral("codigo_empenho"), empenho}, {QStringLiteral("codigo_empresa"), empresa}});
    if (q->Eof())
        return c;
    c.Existe = true;
    c.PossuiCentroCusto = q->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO"))->AsInteger();
    // This is a count of linked cost objects, not a yes/no flag: 0, 1 and more than 1 lead to
    // different rules in VerificaLinhaCustoPagar.
    c.PossuiObjetoCusto = q->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger();
    c.CodigoContaContabil = q->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->AsFloat();
    c.Conta = q->FieldByName(QStringLiteral("CONTA"))->AsFloat();
    // With exactly one linked object the choice is forced, so it is fetched here for
    // ObjetoPelaContaContabilPagar to fill in. The outer join keeps the code even when the object
    // has no row of its own, leaving the description empty.
    if (c.PossuiObjetoCusto == 1) {
        auto o = AbreCustoPagar(
            {QStringLiteral("SELECT /*PRG #4046*/ o.CODIGO_OBJETO_CUSTO, oc.DESCRICAO"),
             QStringLiteral("  FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO o"),
             QStringLiteral("  LEFT JOIN ORLEX_GER.OBJETO_CUSTO oc ON oc.CODIGO_OBJETO_CUSTO = o.CODIGO_OBJETO_CUSTO"),
             QStringLiteral(" WHERE o.CODIGO_CONTA_CONTABIL = :conta")},
            {{QStringLiteral("conta"), c.CodigoContaContabil}});
        if (!o->Eof()) {
            c.ObjetoUnico = o->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->AsFloat();
            c.DescricaoObjetoUnico = o->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        }
    }
    return c;
}

// Decides what the account imposes on the cost object. Objeto holding a value means "use this
// one", Objeto holding 0 means "clear it", and Objeto left unset means the line's own choice
// stands.
ObjetoPelaContaPagar ObjetoPelaContaContabilPagar(const ContaContabilEmpenhoPagar &conta, bool origemA)
{
    ObjetoPelaContaPagar r;
    // Example: an account with cost centre flag 1 and a single linked object 45 returns 45; with
    // three linked objects it falls to the next branch and nothing is imposed.
    if (conta.PossuiCentroCusto == 1 && conta.PossuiObjetoCusto == 1) {
        r.Objeto = conta.ObjetoUnico;
        r.Descricao = conta.DescricaoObjetoUnico;
        return r;
    }
    if (conta.PossuiCentroCusto != 0) {
        // The user may choose the object, except when the caller passes origemA as true.
        r.ObjetoLiberado = !origemA;
        return r;
    }
    // No cost centre on the account: the present optional with 0 tells the caller to clear the
    // object.
    r.Objeto = 0;
    return r;
}

// Runs rules A to G and stops at the first refusal, so their order decides which message the user
// sees. The line is passed by reference because rule F may replace or clear its ObjetoCusto; the
// caller must store the line as it stands afterwards.
RecusaPagar VerificaLinhaCustoPagar(LinhaCustoPagar &linha)
{
    const TituloCustoPagar t = LeTituloCustoPagar(linha.Titulo);
    if (!t.Existe)
        return Recusa(QStringLiteral("Título a pagar não encontrado. Grave o título antes da Distribuição Financeira."),
                      mtError);
    const bool unificado = ConfiguracaoUmPagar("PLANO_CONTAS_UNIFICADO");
    const bool metodoC =
        PegaConfiguracao(QStringLiteral("CALCULO_FATURAMENTO")).toString() == QStringLiteral("METODO_C");
    // The account is looked up only with the unified chart; otherwise an empty struct stands in,
    // and the branches that use it are not taken.
    const ContaContabilEmpenhoPagar conta =
        unificado ? LeContaContabilEmpenhoPagar(linha.Empenho, t.Empresa) : ContaContabilEmpenhoPagar{};
    const bool variosObjetos = conta.PossuiObjetoCusto > 1; // with the unified chart, the user checks bind
    // Three sets of binds, because each statement may receive only the names it contains: p has
    // all three, pe goes without the object and puo without the company.
    const ParametrosCustoPagar p{{QStringLiteral("empresa"), t.Empresa},
                                 {QStringLiteral("empenho"), linha.Empenho},
                                 {QStringLiteral("objeto"), linha.ObjetoCusto}};
    const ParametrosCustoPagar pe{{QStringLiteral("empresa"), t.Empresa}, {QStringLiteral("empenho"), linha.Empenho}};
    const ParametrosCustoPagar puo{{QStringLiteral("empenho"), linha.Empenho},
                                   {QStringLiteral("objeto"), linha.ObjetoCusto}};
    // Taken from the line as entered, before rule F can change it. A line without an object skips
    // the per-user object checks in A and C, but not the pair check in B.
    const bool temObjeto = linha.ObjetoCusto != 0;

    // The unified chart's join from the user's cost objects to the commitment's accounts.
    auto objetosDoUsuarioUnificado = [](bool comObjeto, bool contaInterna) {
        // Counts active cost objects of the session's user that fit the commitment. The NVL lets
        // an object through when no commitment was joined to it, so an object not linked to an
        // account also counts. With contaInterna the account join becomes an inner one, and such
        // unlinked objects drop out.
        QStringList s{
            QStringLiteral("SELECT count(1) contador FROM ORLEX_GER.OBJETO_CUSTO O"),
            QStringLiteral("  JOIN ORLEX_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"),
            QStringLiteral("  JOIN ORLEX_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO"),
            QStringLiteral("  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"),
            contaInterna
                ? QStringLiteral("  JOIN ORLEX_FIS.CONTA_CONTABIL cc ON cc.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL")
                : QStringLiteral("  LEFT JOIN ORLEX_FIS.CONTA_CONTABIL cc ON cc.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL"),
            QStringLiteral("  LEFT JOIN ORLEX_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = cc.CONTA"),
            QStringLiteral(" WHERE F.USERNAME = USER AND O.ATIVO = 1"),
            QStringLiteral("   AND NVL(EM.CODIGO_EMPENHO, :empenho) = :empenho")};
        if (comObjeto)
            s << QStringLiteral("   AND O.CODIGO_OBJETO_CUSTO = :objeto");
        return s;
    };
    // Without the unified chart, the object must be assigned to the user and also paired with the
    // commitment in the title's company; either one missing gives a count of 0.
    const QStringList objetoDoUsuarioNaoUnificado{
        QStringLiteral("SELECT count(1) contador FROM ORLEX_GER.OBJETO_CUSTO O, ORLEX_GER.OBJETO_CUSTO_FUNCIONARIO C,"),
        QStringLiteral("       ORLEX_RH.FUNCIONARIO F, ORLEX_GER.EMPENHO_CONTA E"),
        QStringLiteral(" WHERE O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO AND O.CODIGO_OBJETO_CUSTO = E.CODIGO_OBJETO_CUSTO"),
        QStringLiteral("   AND F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO AND F.USERNAME = USER"),
        QStringLiteral("   AND O.CODIGO_OBJETO_CUSTO = :objeto AND E.CODIGO_EMPENHO = :empenho"),
        QStringLiteral("   AND E.CODIGO_EMPRESA = :empresa")};

    // A: the commitment and the object are the user's.
    if (!metodoC) {
        // METODO_C skips the whole of A, leaving the per-user object check to C. With the unified
        // chart, A binds only when the account has more than one object, since a single object is
        // imposed by rule F anyway.
        if (!unificado) {
            const int n = ContaCustoPagar(
                {QStringLiteral("SELECT count(1) contador FROM ORLEX_GER.OBJETO_CUSTO_FUNCIONARIO o,"),
                 QStringLiteral("       ORLEX_GER.EMPENHO_CONTA e, ORLEX_GER.EMPENHO p, ORLEX_RH.FUNCIONARIO f"),
                 QStringLiteral(" WHERE o.CODIGO_OBJETO_CUSTO = e.CODIGO_OBJETO_CUSTO AND e.CODIGO_EMPRESA = :empresa"),
                 QStringLiteral("   AND e.CODIGO_EMPENHO = p.CODIGO_EMPENHO AND o.CODIGO_FUNCIONARIO = f.CODIGO_FUNCIONARIO"),
                 QStringLiteral("   AND f.USERNAME = USER AND e.CODIGO_EMPENHO = :empenho")},
                pe);
            if (n == 0)
                return Recusa(QStringLiteral("Empenho Inexistente ou não permitido para o usuário!"), mtWarning);
        } else if (variosObjetos && ContaCustoPagar(objetosDoUsuarioUnificado(false, false),
                                                    {{QStringLiteral("empenho"), linha.Empenho}}) == 0) {
            return Recusa(QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!"), mtWarning);
        }
        if (temObjeto) {
            if (!unificado) {
                if (ContaCustoPagar(objetoDoUsuarioNaoUnificado, p) == 0)
                    return Recusa(QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!"), mtWarning);
            } else if (variosObjetos && ContaCustoPagar(objetosDoUsuarioUnificado(true, true), puo) == 0) {
                // Passes contaInterna as true, so here the object must really be linked to an
                // account, a stricter test than the one in C.
                return Recusa(QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não "
                                             "configurado para a conta, verifique no Plano de Contas Unificado, aba "
                                             "Objeto Custo!"),
                              mtWarning);
            }
        }
    }
    // B: the pair is allowed.
    if (!unificado) {
        // The commitment itself must also be active and of financial type 1, so a pair that exists
        // in EMPENHO_CONTA can still be refused.
        if (!ExisteCustoPagar(
                {QStringLiteral("SELECT 1 FROM ORLEX_GER.EMPENHO_CONTA EC"),
                 QStringLiteral("  JOIN ORLEX_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO"),
                 QStringLiteral(" WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND EC.CODIGO_EMPENHO = :empenho"),
                 QStringLiteral("   AND EC.CODIGO_EMPRESA = :empresa AND EC.CODIGO_OBJETO_CUSTO = :objeto")},
                p))
            return Recusa(QStringLiteral("Empenho não cadastrado ou não permitido para o objeto de custo!"), mtWarning);
    } else if (variosObjetos &&
               !ExisteCustoPagar(
                   {QStringLiteral("SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO E, ORLEX_FIS.CONTA_CONTABIL cc,"),
                    QStringLiteral("       ORLEX_GER.EMPENHO EM"),
                    QStringLiteral(" WHERE E.CODIGO_OBJETO_CUSTO = :objeto AND E.CODIGO_CONTA_CONTABIL = cc.CODIGO_CONTA_CONTABIL"),
                    QStringLiteral("   AND cc.CONTA = EM.CODIGO_EMPENHO AND EM.CODIGO_EMPENHO = :empenho")},
                   puo)) {
        return Recusa(QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"), mtWarning);
    }
    // C: the object is the user's for this commitment, whatever the billing method.
    if (temObjeto) {
        // With the unified chart and at most one linked object there is nothing to choose, so the
        // check counts as met without a query.
        const bool achou = !unificado ? ContaCustoPagar(objetoDoUsuarioNaoUnificado, p) > 0
                                      : (!variosObjetos || ContaCustoPagar(objetosDoUsuarioUnificado(true, false), puo) > 0);
        if (!achou)
            return Recusa(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), mtWarning);
    }
    // D: a group of expenses or non-operating.
    if (!ExisteCustoPagar({QStringLiteral("SELECT 1 FROM ORLEX_GER.EMPENHO e"),
                           QStringLiteral("  JOIN ORLEX_GER.GRUPO_EMPENHO g ON g.CODIGO_GRUPO_EMPENHO = e.CODIGO_GRUPO_EMPENHO"),
                           QStringLiteral(" WHERE e.CODIGO_EMPENHO = :empenho AND g.TIPO IN ('D', 'I')")},
                          {{QStringLiteral("empenho"), linha.Empenho}}))
        return Recusa(QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não "
                                     "Operacionais' !"),
                      mtError);
    // E: the minimum due term.
    {
        // Works in three steps: the company's minimum, the title's own term and a minimum set for
        // the commitment; then one minimum is chosen and compared.
        auto q = AbreCustoPagar({QStringLiteral("SELECT NVL(DIAS_MINIMO_VENCIMENTO, 0) DIAS FROM ORLEX_FIN.PARAMETROS"),
                                 QStringLiteral(" WHERE CODIGO_EMPRESA = :empresa")},
                                {{QStringLiteral("empresa"), t.EmpresaLocal}});
        const int diasEmpresa = q->Eof() ? 0 : q->FieldByName(QStringLiteral("DIAS"))->AsInteger();
        // Whole days from issue to due date, with times dropped first and the difference rounded:
        // issued on 1 March and due on 11 March gives 10.
        const int prazo = q->Eof() ? 0 : int(std::lround(DateOf(t.Vencimento) - DateOf(t.Emissao)));
        // MIN over no rows is NULL, which becomes -1. That keeps "nothing configured for this
        // commitment" apart from a configured 0, which is a real answer.
        const int porEmpenho =
            ValorCustoPagar({QStringLiteral("SELECT NVL(MIN(pe.DIAS_MINIMO_VENCIMENTO), -1) DIAS"),
                             QStringLiteral("  FROM ORLEX_FIN.PARAMETROS_EMPENHO pe"),
                             QStringLiteral("  JOIN ORLEX_FIN.PARAMETROS pa ON pa.ID_PARAMETRO = pe.ID_PARAMETRO"),
                             QStringLiteral("  JOIN ORLEX_FIN.TITULO_PAGAR t ON t.CODIGO_EMPRESA = pa.CODIGO_EMPRESA"),
                             QStringLiteral(" WHERE pe.CODIGO_EMPENHO = :empenho AND t.SEQUENCIAL_TITULO_PAGAR = :titulo")},
                            {{QStringLiteral("empenho"), linha.Empenho}, {QStringLiteral("titulo"), linha.Titulo}})
                .toInt();
        // The commitment's minimum wins even when it is lower, and even on a settled title. With a
        // company minimum of 10: commitment 0 gives 0 and the rule is off; commitment -1 gives 10
        // on an open title and 0 on a settled one.
        const int minimo = porEmpenho >= 0 ? porEmpenho : (t.Baixado ? 0 : diasEmpresa);
        // A minimum of 5 accepts a term of 5 and stops at 4. The release for this user, supplier,
        // number and due date is looked up last, only when the term is too short, and any result
        // other than 0 lifts the refusal.
        if (minimo > 0 && prazo < minimo &&
            PegaLiberacaoVencimentoPagar(t.Empresa, t.Fornecedor, t.Numero, PegaUsuario().trimmed().toUpper(),
                                         t.Vencimento) == 0)
            return Recusa(QStringLiteral("O prazo de vencimento deve ser maior que ") + QString::number(minimo) +
                              QStringLiteral(" dias!"),
                          mtInformation);
    }
    // F: the unified chart's account rules.
    if (unificado) {
        // The account's own demand is applied before the checks below, so they judge the object
        // that will actually be stored.
        const ObjetoPelaContaPagar ajuste = ObjetoPelaContaContabilPagar(conta, false);
        // Tests whether the optional holds a value, not whether that value is non-zero: a held 0
        // must get through to clear the object.
        if (ajuste.Objeto)
            linha.ObjetoCusto = *ajuste.Objeto;
        // Applies as soon as the account has linked objects: the object must be active and linked
        // to this very account, not just to one with the same number.
        if (conta.PossuiObjetoCusto >= 1 &&
            !ExisteCustoPagar({QStringLiteral("SELECT /*PRG #1754*/ 1 FROM ORLEX_GER.OBJETO_CUSTO O"),
                               QStringLiteral("  JOIN ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"),
                               QStringLiteral(" WHERE O.ATIVO = 1 AND E.CODIGO_CONTA_CONTABIL = :conta"),
                               QStringLiteral("   AND O.CODIGO_OBJETO_CUSTO = :objeto")},
                              {{QStringLiteral("conta"), conta.CodigoContaContabil},
                               {QStringLiteral("objeto"), linha.ObjetoCusto}}))
            return Recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "),
                          mtError);
        // An account without a cost centre takes no object; GravaLinhaCustoPagar later writes this
        // 0 as NULL.
        if (conta.PossuiCentroCusto == 0)
            linha.ObjetoCusto = 0;
        // The account has to belong to the company or to one it is a branch of, its commitment
        // must be active, financial and in group type D or I, and POSSUI_FILHOS must return 0 for
        // it.
        if (linha.Empenho != 0 &&
            !ExisteCustoPagar(
                {QStringLiteral("SELECT /*PRG #1754*/ 1 FROM ORLEX_GER.EMPENHO e"),
                 QStringLiteral("  JOIN ORLEX_GER.GRUPO_EMPENHO g ON g.CODIGO_GRUPO_EMPENHO = e.CODIGO_GRUPO_EMPENHO"),
                 QStringLiteral("  JOIN ORLEX_FIS.CONTA_CONTABIL c ON c.CONTA = e.CODIGO_EMPENHO"),
                 QStringLiteral(" WHERE e.CODIGO_EMPENHO = :empenho AND e.ATIVO = 1 AND e.TIPO_EMPENHO_FINANCEIRO = 1"),
                 QStringLiteral("   AND g.TIPO IN ('D', 'I')"),
                 QStringLiteral("   AND (c.CODIGO_EMPRESA = :empresa OR c.CODIGO_EMPRESA IN"),
                 QStringLiteral("        (SELECT f.CODIGO_EMPRESA FROM ORLEX_FIS.FILIAL f WHERE f.CODIGO_EMPRESA_FILIAL = :empresa))"),
                 QStringLiteral("   AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(c.CODIGO_CONTA_CONTABIL) = 0")},
                pe))
            return Recusa(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário "
                                         "configurá-la no cadastro de Plano de Contas! "),
                          mtError);
    }
    // G: an invoice-born title's lines keep their commitment and object.
    if (CustoTravadoPelaNotaPagar(t)) {
        // On a locked title no line may be added, while an existing one may still change in value,
        // note or history.
        if (linha.Id == 0)
            return Recusa(MensagemTravaNotaPagar, mtError);
        // NVL turns a stored NULL into 0, the line's own notation for "none", so an unchanged
        // empty object does not look like a change. The comparison uses the object as rule F left
        // it. A line that has vanished passes here and is caught by the row count after the
        // UPDATE.
        auto q = AbreCustoPagar({QStringLiteral("SELECT NVL(CODIGO_EMPENHO, 0) EMPENHO, NVL(CODIGO_OBJETO_CUSTO, 0) OBJETO"),
                                 QStringLiteral("  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :id")},
                                {{QStringLiteral("id"), linha.Id}});
        if (!q->Eof() && (q->FieldByName(QStringLiteral("EMPENHO"))->AsFloat() != linha.Empenho ||
                          q->FieldByName(QStringLiteral("OBJETO"))->AsFloat() != linha.ObjetoCusto))
            return Recusa(MensagemTravaNotaPagar, mtError);
    }
    return {};
}

// Takes the line by value, so the object adjusted by the rules reaches the database but not the
// caller's copy. The result carries either a refusal or the line's key; a failing statement
// throws.
GravacaoCustoPagar GravaLinhaCustoPagar(LinhaCustoPagar linha)
{
    GravacaoCustoPagar r;
    if (linha.Empenho == 0) {
        r.Recusa = Recusa(QStringLiteral("Cadastre um empenho válido!"), mtInformation);
        return r;
    }
    // Id 0 marks a new line, and the same test later chooses between INSERT and UPDATE and decides
    // whether a key is drawn.
    r.Recusa = VerificaPermissaoDistribuicaoPagar(linha.Id == 0 ? TAcaoDistribuicaoPagar::Adicionar
                                                                : TAcaoDistribuicaoPagar::Alterar,
                                                  linha.Titulo);
    if (r.Recusa)
        return r;
    r.Recusa = VerificaLinhaCustoPagar(linha);
    if (r.Recusa)
        return r;
    // H: the accounting history's key by its code.
    QVariant historico;
    // A blank code stores no history, and so does a code without a row in HISTORICO, because the
    // lookup then returns an invalid value.
    if (!linha.CodigoHistorico.isNull() && !linha.CodigoHistorico.toString().trimmed().isEmpty())
        historico = ValorCustoPagar({QStringLiteral("SELECT ID_HISTORICO FROM ORLEX_FIS.HISTORICO"),
                                     QStringLiteral(" WHERE CODIGO_HISTORICO = :codigo")},
                                    {{QStringLiteral("codigo"), linha.CodigoHistorico.toDouble()}});
    // Both statements use the same seven parameter names, so one set of assignments below serves
    // either; a column added to one has to be added to the other.
    auto escreve = NovaConsulta(
        linha.Id == 0
            ? QStringList{QStringLiteral("INSERT INTO /*PRG #4044*/ ORLEX_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR,"),
                          QStringLiteral("       CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ID_CUSTO_TITULO_PAGAR, OBSERVACAO,"),
                          QStringLiteral("       ID_HISTORICO) VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO,"),
                          QStringLiteral("       :CODIGO_EMPENHO, :VALOR, :ID_CUSTO_TITULO_PAGAR, :OBSERVACAO, :ID_HISTORICO)")}
            : QStringList{QStringLiteral("UPDATE /*PRG #4044*/ ORLEX_FIN.CUSTO_TITULO_PAGAR SET"),
                          QStringLiteral("       SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,"),
                          QStringLiteral("       CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO,"),
                          QStringLiteral("       VALOR = :VALOR, OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO"),
                          QStringLiteral(" WHERE ID_CUSTO_TITULO_PAGAR = :ID_CUSTO_TITULO_PAGAR")});
    TSavepointGuard trabalho(escreve->Database(), QStringLiteral("orlex_custo_pagar"));
    // The sequence is used only for a new line; a change keeps its key, which also selects the row
    // in the UPDATE.
    const double id = linha.Id != 0 ? linha.Id : PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CUSTO_TITULO_PAGAR"));
    escreve->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(linha.Titulo);
    // An object of 0 means none and is stored as NULL, which is why the readers wrap the column in
    // NVL.
    if (linha.ObjetoCusto != 0)
        escreve->ParamByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->SetAsFloat(linha.ObjetoCusto);
    else
        escreve->ParamByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->SetValue(QVariant());
    escreve->ParamByName(QStringLiteral("CODIGO_EMPENHO"))->SetAsFloat(linha.Empenho);
    escreve->ParamByName(QStringLiteral("VALOR"))->SetAsFloat(linha.Valor);
    escreve->ParamByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR"))->SetAsFloat(id);
    escreve->ParamByName(QStringLiteral("OBSERVACAO"))->SetValue(linha.Observacao.isEmpty() ? QVariant() : QVariant(linha.Observacao));
    if (historico.isNull())
        escreve->ParamByName(QStringLiteral("ID_HISTORICO"))->SetValue(QVariant());
    else
        escreve->ParamByName(QStringLiteral("ID_HISTORICO"))->SetAsFloat(historico.toDouble());
    escreve->ExecSQL();
    // An UPDATE that finds no row raises no database error, so a line deleted in the meantime
    // shows only in this count. The throw leaves before Keep is reached.
    if (escreve->RowsAffected() == 0)
        throw EDatabaseError(QStringLiteral("A linha de custo %1 não existe mais.").arg(qint64(std::llround(id))), 0);
    trabalho.Keep();
    r.Id = id;
    return r;
}

// Gives the title's value, the sum of its lines and what is left. For a title of 100.00 with lines
// of 33.33 and 33.33 the remainder is 33.34. It turns negative when the lines exceed the title:
// lines of 120 leave -20.
TotaisCustoPagar LeTotaisCustoPagar(double sequencialTitulo)
{
    TotaisCustoPagar t;
    auto q = AbreCustoPagar(
        {QStringLiteral("SELECT /*PRG #4044*/ t.VALOR, SUM(c.VALOR) VALOR_DISTRIBUIDO, t.VALOR - SUM(c.VALOR) A_DISTRIBUIR"),
         QStringLiteral("  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR c"),
         QStringLiteral("  JOIN ORLEX_FIN.TITULO_PAGAR t ON t.SEQUENCIAL_TITULO_PAGAR = c.SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral(" WHERE c.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral(" GROUP BY t.VALOR")},
        {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), sequencialTitulo}});
    // The inner join with GROUP BY returns no row at all when the title has no lines, so a row
    // here proves that there is at least one.
    if (!q->Eof()) {
        t.TemLinhas = true;
        t.Valor = q->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        t.Distribuido = q->FieldByName(QStringLiteral("VALOR_DISTRIBUIDO"))->AsFloat();
        // Rounded to two places, since subtracting stored amounts as floating point can leave a
        // tiny remainder that would read as an open amount.
        t.ADistribuir = ArredondaValor(2, q->FieldByName(QStringLiteral("A_DISTRIBUIR"))->AsFloat());
        return t;
    }
    // No lines yet: the whole value is still to be distributed. An unknown title gives 0 for both.
    t.Valor = LeTituloCustoPagar(sequencialTitulo).Valor;
    t.ADistribuir = t.Valor;
    return t;
}

// A new line is offered the amount still open: the full value for the first line, 0 once all is
// distributed.
double ValorPropostoCustoPagar(double sequencialTitulo) { return LeTotaisCustoPagar(sequencialTitulo).ADistribuir; }

// Returns a refusal when the deletion is not allowed, or a warning in Aviso when it went through
// but leaves part of the title undistributed.
ExclusaoCustoPagar ExcluiLinhaCustoPagar(double idCusto)
{
    ExclusaoCustoPagar r;
    // The title's key must be read before the DELETE, because the row that holds it is gone
    // afterwards and the totals still need it.
    const double titulo =
        ValorCustoPagar({QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM ORLEX_FIN.CUSTO_TITULO_PAGAR"),
                         QStringLiteral(" WHERE ID_CUSTO_TITULO_PAGAR = :id")},
                        {{QStringLiteral("id"), idCusto}})
            .toDouble();
    r.Recusa = VerificaPermissaoDistribuicaoPagar(TAcaoDistribuicaoPagar::Excluir, titulo);
    if (r.Recusa)
        return r;
    // The lock refuses any deletion on such a title, whereas a save still allows changes that keep
    // commitment and object.
    if (CustoTravadoPelaNotaPagar(LeTituloCustoPagar(titulo))) {
        r.Recusa = Recusa(MensagemTravaNotaPagar, mtError);
        return r;
    }
    auto apaga = NovaConsulta({QStringLiteral("DELETE /*PRG #4044*/ FROM ORLEX_FIN.CUSTO_TITULO_PAGAR"),
                               QStringLiteral(" WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR")});
    apaga->ParamByName(QStringLiteral("OLD_ID_CUSTO_TITULO_PAGAR"))->SetAsFloat(idCusto);
    {
        // The inner block ends the guard's life before the totals are read, so they are taken
        // outside the savepoint.
        TSavepointGuard trabalho(apaga->Database(), QStringLiteral("orlex_custo_pagar"));
        apaga->ExecSQL();
        trabalho.Keep();
    }
    const TotaisCustoPagar t = LeTotaisCustoPagar(titulo);
    // Only a shortfall warns. Deleting the only line of a title of 500 leaves 500 open and says
    // so; an exact or exceeding distribution stays silent.
    if (t.ADistribuir > 0)
        r.Aviso = QStringLiteral("Atenção! Faltam ") + FloatToStr(t.ADistribuir) +
                  QStringLiteral(" a serem distribuídos na apuração dos custos!!!");
    return r;
}

// Checks that the lines add up to the title's value, only for title kinds that make the
// distribution compulsory. An unknown title or a value of 0 passes.
RecusaPagar VerificaRateioPagar(double sequencialTitulo, bool ativaOuDesativa)
{
    // The caller can switch the whole check off with false, before any query runs.
    if (!ativaOuDesativa)
        return {};
    const TituloCustoPagar t = LeTituloCustoPagar(sequencialTitulo);
    if (!t.Existe || t.Valor == 0)
        return {};
    // A kind without a row or with a NULL flag converts to 0 and counts as not compulsory.
    const bool obrigatorio =
        ValorCustoPagar({QStringLiteral("SELECT OBRIGATORIO_RATEIO_CUSTO_PAGAR FROM ORLEX_FIN.ESPECIE_TITULO"),
                         QStringLiteral(" WHERE SEQUENCIAL_ESPECIE_TITULO = :especie")},
                        {{QStringLiteral("especie"), t.Especie}})
            .toInt() == 1;
    if (!obrigatorio)
        return {};
    // Both amounts are compared as formatted text, so differences beyond the second decimal do not
    // count: 100.001 and 100.00 both read as 100.00. The same texts then go into the message,
    // which shows the user exactly what was compared.
    const QString valor = FormataCustoPagar(t.Valor);
    const QString soma = FormataCustoPagar(
        ValorCustoPagar({QStringLiteral("SELECT /*PRG #4044*/ NVL(SUM(VALOR), 0) TOTAL FROM ORLEX_FIN.CUSTO_TITULO_PAGAR"),
                         QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :titulo")},
                        {{QStringLiteral("titulo"), sequencialTitulo}})
            .toDouble());
    // A title without lines sums to 0 through the NVL and therefore fails here, as its value is
    // not 0.
    if (soma == valor)
        return {};
    return Recusa(QStringLiteral("O total do rateio custo ( ") + soma + QStringLiteral(" ) não confere com o ") +
                      QStringLiteral("\r\n") + QStringLiteral("valor do título ( ") + valor + QStringLiteral(" ) !"),
                  mtError);
}

// Has the database package rebuild the cost lines of an invoice-born title. Executada stays unset
// when a condition below rules it out, and Erro is filled when the attempt failed, so the caller
// has to look at both.
RecomposicaoCustoPagar GeraCustoTituloPagar(double sequencialTitulo, TDateTime vencimento, bool valorAlterado,
                                             std::optional<double> valorAtual)
{
    RecomposicaoCustoPagar r;
    const TituloCustoPagar t = LeTituloCustoPagar(sequencialTitulo);
    if (!t.Existe || t.Nota == 0)
        return r;
    const bool semLinhas = !ExisteCustoPagar(
        {QStringLiteral("SELECT 1 FROM ORLEX_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :titulo")},
        {{QStringLiteral("titulo"), sequencialTitulo}});
    // Existing lines are left alone unless the title's value changed; a title without lines is
    // processed in either case.
    if (!semLinhas && !valorAlterado)
        return r;
    const QVariant inicio = PegaConfiguracao(QStringLiteral("DATA_SISTEMA_CUSTO_NE"));
    // Compares with the title's issue date, not the invoice's entry date used by the lock. A start
    // on the issue day itself still runs; a later start or an unset one does nothing.
    if (inicio.isNull() || DateOf(orlex::db::VariantToDateTime(inicio)) > DateOf(t.Emissao))
        return r;
    auto bloco = NovaConsulta(
        {QStringLiteral("BEGIN"),
         QStringLiteral("  ORLEX_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,"
                        ":SEQUENCIAL_TITULO_PAGAR,:DATA_VENCIMENTO);"),
         QStringLiteral("END;")});
    bloco->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->SetAsFloat(t.Nota);
    bloco->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(sequencialTitulo);
    bloco->ParamByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDateTime(vencimento);
    try {
        // The guard lives inside the try, so it is already gone when a handler runs and the
        // message is built after its clean-up.
        TSavepointGuard trabalho(bloco->Database(), QStringLiteral("orlex_gera_custo_pagar"));
        // The new value is written before the package call and under the same savepoint, so the
        // title's value and its rebuilt lines share one outcome.
        if (valorAtual) {
            auto valor = NovaConsulta({QStringLiteral("UPDATE /*PRG #4044*/ ORLEX_FIN.TITULO_PAGAR SET VALOR = :VALOR"),
                                       QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR")});
            valor->ParamByName(QStringLiteral("VALOR"))->SetAsFloat(*valorAtual);
            valor->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->SetAsFloat(sequencialTitulo);
            valor->ExecSQL();
        }
        bloco->ExecSQL();
        trabalho.Keep();
        // Set last, so a failure in either statement cannot leave it true.
        r.Executada = true;
    } catch (const EAbort &) {
        // EAbort is caught ahead of the general handler because it also is an Exception; passing
        // it on keeps a silent abort from turning into an error text.
        throw;
    } catch (const Exception &e) {
        // Other failures are reported in the result instead of being thrown, unlike the writes
        // elsewhere in this file.
        r.Erro = QStringLiteral("Erro ao atualizar a Distribuição Financeira. (") + e.Message() + u')';
    }
    return r;
}

// Applies an apportionment table to the title through a database package. An empty text means that
// no table was chosen and does nothing.
RecusaPagar IncluiCustoTabelaRateioPagar(const QString &tabela, double sequencialTitulo)
{
    const QString texto = tabela.trimmed();
    if (texto.isEmpty())
        return {};
    bool numero = false;
    const qlonglong id = texto.toLongLong(&numero);
    // The whole text must be an integer: "12" is accepted, "12a" and "12.5" are refused before the
    // database is reached.
    if (!numero)
        return Recusa(QStringLiteral("\"%1\" não é um número de tabela de rateio válido.").arg(texto), mtError);
    auto bloco = NovaConsulta(
        {QStringLiteral("BEGIN"),
         QStringLiteral("  ORLEX_GER.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, "
                        ":p_sequencial_titulo_pagar);"),
         QStringLiteral("END;")});
    bloco->ParamByName(QStringLiteral("p_id_tabela_rateio"))->SetAsFloat(double(id));
    bloco->ParamByName(QStringLiteral("p_sequencial_titulo_pagar"))->SetAsFloat(sequencialTitulo);
    // No handler surrounds the call, so an error raised by the package passes to the caller as an
    // exception and Keep is not reached.
    TSavepointGuard trabalho(bloco->Database(), QStringLiteral("orlex_tabela_rateio_pagar"));
    bloco->ExecSQL();
    trabalho.Keep();
    return {};
}

// For display beside the entered number: text that is not a number and a number without a table
// both give an empty string, so typing an unfinished code raises no message.
QString DescricaoTabelaRateioPagar(const QString &tabela)
{
    bool numero = false;
    const qlonglong id = tabela.trimmed().toLongLong(&numero);
    if (!numero)
        return {};
    return ValorCustoPagar({QStringLiteral("SELECT /*PRG #4044*/ DESCRICAO FROM ORLEX_GER.TABELA_RATEIO"),
                            QStringLiteral(" WHERE ID_TABELA_RATEIO = :id")},
                           {{QStringLiteral("id"), double(id)}})
        .toString();
}

} // namespace orlex::payables
