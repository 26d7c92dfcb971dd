/*
 * Fills, checks and guards the current row of the payable-title list through the events of its
 * query. Liga installs the handlers: AfterInsert fills a new row, BeforePost normalises and
 * validates it, AfterPost and AfterEdit bring the detail window and the stored approval state up
 * to date, and BeforeDelete decides whether the row may go. The handlers pass data to one another
 * only through the row's fields, so the key drawn at insert is what the post's lookups use later.
 * A refusal shows its message and then aborts, which stops the post or delete that fired the
 * event. The detail window is optional and is fetched anew by each handler that needs it.
 */
#include "payables/TituloPagarRegras.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/TituloPagarInterface.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <cmath>
#include <utility>
#include <vector>

namespace orlex::payables {

namespace {

using ParametrosPagar = std::vector<std::pair<QString, QVariant>>;

QString TP(const char *s) { return QString::fromUtf8(s); }

// Binds each parameter by name before opening, and hands the open query to the caller. Fields read
// from it belong to that query, so the returned pointer has to stay alive for as long as they are
// used.
std::unique_ptr<TQuery> AbrePagar(const QStringList &sql, const ParametrosPagar &parametros = {})
{
    auto q = orlex::frame::NovaConsulta(sql);
    for (const auto &[nome, valor] : parametros)
        q->ParamByName(nome)->SetValue(valor);
    q->Open();
    return q;
}

// The first column of the first row, Null without rows.
QVariant ValorPagar(const QStringList &sql, const ParametrosPagar &parametros = {})
{
    // The value is copied into a QVariant before the query is destroyed at the end of the
    // function. Null therefore means either no row or a null column, and callers cannot tell the
    // two apart.
    auto q = AbrePagar(sql, parametros);
    return q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant();
}

TField *CampoPagar(TDataSet *lista, const char *nome)
{
    return lista->FieldByName(QString::fromLatin1(nome));
}

// Refuses the operation in progress: once the user closes the message, Abort leaves by exception.
// Callers rely on it not returning and go on without a return or an else after the call.
[[noreturn]] void RecusaPagar(const QString &mensagem, TMsgDlgType tipo)
{
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    Abort();
}

QString UsuarioMaiusculo() { return PegaUsuario().trimmed().toUpper(); }

// Looks the company up among the rows ORLEX.EMPRESAS_PERMITIDAS gives this session. A null company
// equals nothing in SQL, so it finds no row and counts as not permitted.
bool EmpresaPermitida(const QVariant &empresa)
{
    return !ValorPagar({QStringLiteral("SELECT /*PRG #4043*/ e.codigo_empresa"),
                        QStringLiteral("  FROM ORLEX.EMPRESAS_PERMITIDAS e"),
                        QStringLiteral(" WHERE e.codigo_empresa = :codigo_empresa")},
                       {{QStringLiteral("codigo_empresa"), empresa}})
                .isNull();
}

// Makes an unfilled number equal to zero, so that the rules can test "not informed" with one
// comparison.
double NumeroOuZero(TField *campo) { return campo->IsNull() ? 0 : campo->AsFloat(); }

} // namespace

// The order is a contract with the detail window: position i here is position i of the flags given
// to HabilitaOrigens. Moving a letter means moving the window's control as well.
const std::vector<QString> &OrigensTituloPagar()
{
    static const std::vector<QString> origens = {
        QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"),
        QStringLiteral("P"), QStringLiteral("C"), QStringLiteral("O"), QStringLiteral("L")};
    return origens;
}

// Works out which origins the user may choose, starting from all enabled and switching letters
// off. For origin "D" without the academic module, C, O and A go off, leaving M, T, D, P and L;
// with the module, O, L and A go off, leaving M, T, D, P and C. A title of origin "O" has the
// whole group disabled instead, whatever its single flags say.
OrigensHabilitadas OrigensDoTitulo(const QString &origem, bool utilizaAcademico)
{
    OrigensHabilitadas r;
    r.Origens.assign(OrigensTituloPagar().size(), true);
    // Finds the letter by value rather than by a fixed index, so the flags follow the list if its
    // order changes. A letter that is not in the list changes nothing.
    const auto desabilita = [&r](const char *letra) {
        const auto &o = OrigensTituloPagar();
        for (std::size_t i = 0; i < o.size(); ++i)
            if (o[i] == QLatin1String(letra))
                r.Origens[i] = false;
    };
    if (origem != u"O")
        desabilita(utilizaAcademico ? "O" : "C");
    else
        r.Grupo = false;
    desabilita(utilizaAcademico ? "L" : "O");
    desabilita("A");
    return r;
}

// Gives how many days back the issue date of a new title of origin "D" may go. A missing parameter
// row or a null value gives 0, which switches that rule off in HabilitarDataEmissao; a fraction is
// cut, so 5.9 counts as 5.
int PegaDiasEmissaoTituloAvulso()
{
    const QVariant dias = ValorPagar({QStringLiteral(" SELECT C.VALOR_N "),
                                      QStringLiteral("  FROM ORLEX_FIS.PARAMETRO_CONTABIL C "),
                                      QStringLiteral("  WHERE C.NOME = 'p$dias_emissao_titulo_avulso'")});
    return dias.isNull() ? 0 : int(dias.toDouble());
}

// The three conditions go from cheap to costly: the parameter is queried only for a row being
// inserted whose origin starts with "D". An edited title is never subject to the issue-date
// window.
bool HabilitarDataEmissao(TDataSet *dataSet)
{
    return dataSet->State() == dsInsert &&
           CampoPagar(dataSet, "ORIGEM")->AsString().startsWith(u'D') &&
           PegaDiasEmissaoTituloAvulso() > 0;
}

// Writes one audit row for the database user, with the server's date. The text in log is cleared
// after the attempt even when the insert failed, so the caller cannot retry with the same variable
// and the next text starts empty.
void Registra_Log_Orlex(QString &log, const QString &action, const QString &form)
{
    const QVariant gate = PegaConfiguracao(QStringLiteral("ATIVA_LOG_AUDITORIA"));
    if (gate.isNull() || gate.toDouble() != 0)
        return;
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    try {
        // Its own piece of the open transaction (or a transaction of its own): a failure
        // undoes the row alone and commits nothing the session has pending.
        TSavepointGuard trabalho(banco, QStringLiteral("orlex_log_orlex"));
        auto insere = orlex::frame::NovaConsulta(
            {QStringLiteral("  insert /*PRG #4043*/ into ORLEX.LOG_ORLEX (USUARIO, DATA, FORM, ACTION, OBSERVACAO)"),
             QStringLiteral("    values (USER, sysdate, :FORM, :ACTION, :OBSERVACAO)")});
        insere->ParamByName(QStringLiteral("FORM"))->SetAsString(form);
        insere->ParamByName(QStringLiteral("ACTION"))->SetAsString(action);
        insere->ParamByName(QStringLiteral("OBSERVACAO"))->SetAsString(log);
        insere->ExecSQL();
        // Reached only when the insert succeeded. After an exception the guard is destroyed
        // without Keep, before the handler below runs, and that is what undoes the row.
        trabalho.Keep();
    } catch (const EDatabaseError &) {
        // the audit row is not written; the user's work goes on
    }
    log.clear();
}

// Connects the rules to the list's query, replacing handlers already set on these five events. The
// lambdas hold a bare pointer to this object, so it must outlive the query's use of them.
void RegrasTituloPagar::Liga(TQuery *lista)
{
    lista->AfterInsert = [this](TDataSet *d) { AfterInsert(d); };
    lista->BeforePost = [this](TDataSet *d) { BeforePost(d); };
    lista->AfterPost = [this](TDataSet *d) { AfterPost(d); };
    lista->AfterEdit = [this](TDataSet *d) { AfterEdit(d); };
    lista->BeforeDelete = [this](TDataSet *d) { BeforeDelete(d); };
}

// Asks for the window at each call instead of keeping a pointer, since it may not exist yet or may
// be gone. A null result is normal, and callers test it before use.
IDetalheTituloPagar *RegrasTituloPagar::JanelaDetalhe() const
{
    return Detalhe ? Detalhe() : nullptr;
}

// Gives a new row its defaults. The key comes from the sequence at once, not at post, because
// BeforePost already searches by it; a row that is then cancelled leaves a gap in the numbering.
void RegrasTituloPagar::AfterInsert(TDataSet *lista)
{
    // 1. the key
    CampoPagar(lista, "SEQUENCIAL_TITULO_PAGAR")
        ->SetValue(ValorPagar({QStringLiteral("SELECT /*PRG #4043*/ ORLEX_FIN.SQ_TITULO_PAGAR.NEXTVAL SEQUENCIAL FROM DUAL ")}));
    // 2. the company chosen on the list, else the session's
    const double sessao = PegaEmpresa().toDouble();
    // Zero means that no company was chosen, as does a missing callback. With the session in
    // company 3, a choice of 0 gives 3 and a choice of 5 gives 5.
    const double escolhida = EmpresaEscolhida ? EmpresaEscolhida() : 0;
    const double empresa = escolhida != 0 ? escolhida : sessao;
    const auto nomeEmpresa = [](double codigo) {
        return PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                              QStringLiteral("CODIGO_EMPRESA"), QString(), codigo);
    };
    CampoPagar(lista, "CODIGO_EMPRESA")->SetAsFloat(empresa);
    CampoPagar(lista, "RAZAO_SOCIAL_EMPRESA")->SetValue(nomeEmpresa(empresa));
    // 3. the paying location of the session company's parameters, else the session's company
    const QVariant local =
        ValorPagar({QStringLiteral("SELECT /*PRG #4043*/ CODIGO_EMPRESA_LOCAL_TIT_PAGAR"),
                    QStringLiteral("  FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA")},
                   {{QStringLiteral("EMPRESA"), sessao}});
    // The fallback is the session's company and not the one chosen on the list. With session 3,
    // choice 5 and no parameter, the title belongs to company 5 and is paid at 3.
    const double codigoLocal = local.isNull() ? sessao : local.toDouble();
    CampoPagar(lista, "CODIGO_EMPRESA_LOCAL")->SetAsFloat(codigoLocal);
    CampoPagar(lista, "RAZAO_SOCIAL_LOCAL")->SetValue(nomeEmpresa(codigoLocal));
    // 4. who, and where from
    CampoPagar(lista, "CODIGO_USUARIO")->SetAsInteger(PegaCodigoUsuario());
    CampoPagar(lista, "ORIGEM")->SetAsString(QStringLiteral("D"));
    CampoPagar(lista, "USUARIO_CRIACAO")->SetAsString(PegaUsuario());
    CampoPagar(lista, "MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("00"));
    // 5. amounts
    for (const char *nome :
         {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
          "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
        CampoPagar(lista, nome)->SetAsFloat(0);
    CampoPagar(lista, "TIPO_DESCONTO")->SetAsString(QStringLiteral("P"));
    // This is the visible twin of TIPO_DESCONTO, and the two must agree: AtualizaTipoDesconto
    // derives "P" from "%" again at each post.
    CampoPagar(lista, "DESC_TIPO_DESCONTO")->SetAsString(QStringLiteral("%"));
    // 6. the first species the user may use: "DUP", else "TIT", else any
    auto especie = AbrePagar(
        {QStringLiteral("SELECT /*PRG #4043*/ SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE FROM ("),
         QStringLiteral("SELECT 1 ORDEM, E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE FROM ORLEX_FIN.ESPECIE_TITULO E"),
         QStringLiteral(" WHERE E.CODIGO_ESPECIE = 'DUP' AND EXISTS (SELECT 1 FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO U"),
         QStringLiteral("   WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)"),
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT 2 ORDEM, E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE FROM ORLEX_FIN.ESPECIE_TITULO E"),
         QStringLiteral(" WHERE E.CODIGO_ESPECIE = 'TIT' AND EXISTS (SELECT 1 FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO U"),
         QStringLiteral("   WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)"),
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT 3 ORDEM, E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE FROM ORLEX_FIN.ESPECIE_TITULO E"),
         QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO U"),
         QStringLiteral("   WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)"),
         QStringLiteral(") X ORDER BY ORDEM, SEQUENCIAL_ESPECIE_TITULO")},
        {{QStringLiteral("USUARIO"), UsuarioMaiusculo()}});
    // Only the first row is used. A "DUP" or "TIT" species also appears in the third branch, but
    // ORDEM puts its earlier copy first, so the repetition does no harm. Without a permitted
    // species the key becomes 0 and the code empty, and step 3 of BeforePost then looks the code
    // up again.
    const bool temEspecie = !especie->IsEmpty();
    CampoPagar(lista, "SEQUENCIAL_ESPECIE_TITULO")
        ->SetAsFloat(temEspecie ? especie->Fields(0)->AsFloat() : 0);
    const QString codigoEspecie = temEspecie ? especie->Fields(1)->AsString() : QString();
    CampoPagar(lista, "CODIGO_ESPECIE")->SetAsString(codigoEspecie);
    CampoPagar(lista, "DESCRICAO_ESPECIE_TITULO")
        ->SetValue(ValorPagar({QStringLiteral("SELECT /*PRG #4043*/ descricao FROM ORLEX_FIN.ESPECIE_TITULO where codigo_especie = :especie")},
                              {{QStringLiteral("especie"), codigoEspecie}}));
    // 7. the company's currency
    auto moeda = AbrePagar(
        {QStringLiteral("SELECT /*PRG #4043*/ E.codigo_indice, I.descricao, I.mascara FROM ORLEX_FIS.EMPRESA E, ORLEX_FIN.INDICE I "),
         QStringLiteral(" WHERE E.CODIGO_EMPRESA = :EMPRESA AND I.CODIGO_INDICE = E.CODIGO_INDICE")},
        {{QStringLiteral("EMPRESA"), empresa}});
    // The currency is that of the title's company, not of the session's. When the company has no
    // matching index the two fields stay as the insert left them.
    if (!moeda->IsEmpty()) {
        CampoPagar(lista, "CODIGO_INDICE")->SetValue(moeda->Fields(0)->AsVariant());
        CampoPagar(lista, "DESCRICAO_INDICE")->SetValue(moeda->Fields(1)->AsVariant());
    }
    // The format of VALOR is reused, so these amounts follow whatever the list was given for it.
    const QString formato = CampoPagar(lista, "VALOR")->DisplayFormat();
    for (const char *nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        CampoPagar(lista, nome)->SetDisplayFormat(formato);
    // 8. today, by the workstation's clock
    CampoPagar(lista, "DATA_EMISSAO")->SetAsDateTime(Date());
}

// Runs the rules in a fixed order, and the first refusal ends the post. Some steps also write to
// the row (modality, species key, description, rebate, discount kind, account); what was written
// before a refusal stays in the row being edited. Later steps depend on earlier ones: step 12 uses
// the species key found in step 3.
void RegrasTituloPagar::BeforePost(TDataSet *lista)
{
    IDetalheTituloPagar *detalhe = JanelaDetalhe();
    // 1. no modality: "00"
    if (CampoPagar(lista, "MODALIDADE_PAGAMENTO")->IsNull())
        CampoPagar(lista, "MODALIDADE_PAGAMENTO")->SetAsString(QStringLiteral("00"));
    // 2. a supplier found
    if (CampoPagar(lista, "RAZAO_SOCIAL_FORNECEDOR")->IsNull())
        RecusaPagar(QStringLiteral("Fornecedor inexistente ou inativo!"), mtError);
    // 3. the species' key from its code
    const QVariant especie = PegaValorCampo(
        QStringLiteral("ORLEX_FIN.ESPECIE_TITULO"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("CODIGO_ESPECIE"), QString(), CampoPagar(lista, "CODIGO_ESPECIE")->AsString());
    if (especie.isNull()) {
        // The window is given the focus before Abort because nothing after Abort runs. RecusaPagar
        // is not used here for that reason: it would leave before the focus could move.
        MessageDlg(TP("Espécie de título não cadastrada!"), mtError, {mbOK}, 0);
        if (detalhe)
            detalhe->FocaEspecie();
        Abort();
    }
    // The code typed by the user decides, and the key is derived from it at each post, so a
    // changed code cannot keep the key of the former species.
    CampoPagar(lista, "SEQUENCIAL_ESPECIE_TITULO")->SetAsFloat(especie.toDouble());
    // 4. the description shown
    CampoPagar(lista, "FAVORECIDO")
        ->SetValue(ValorPagar({QStringLiteral("SELECT /*PRG #4043*/ SUBSTR(ORLEX_FIN.DESCRICAO_TITULO(:SEQUENCIAL_TITULO_PAGAR),0,40) favorecido FROM DUAL ")},
                              {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                CampoPagar(lista, "SEQUENCIAL_TITULO_PAGAR")->AsFloat()}}));
    const QString origem = CampoPagar(lista, "ORIGEM")->AsString();
    // 5. an enrolment of the title's company
    if (origem == u"C") {
        // For origin "C" the document holds the enrolment number. Text that is not a whole number
        // stops the post at this conversion, before the query runs.
        const int matricula = StrToInt(CampoPagar(lista, "DOCUMENTO")->AsString().trimmed());
        const QVariant contratante = ValorPagar(
            {QStringLiteral("SELECT /*PRG #4043*/ M.ID_PESSOA_CONTRATANTE \"Contratante\", M.ID_MATRICULA \"Matricula\""),
             QStringLiteral("  FROM ORLEX_ACAD.MATRICULA M"),
             QStringLiteral("  JOIN ORLEX_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE"),
             QStringLiteral("  JOIN ORLEX_ACAD.CURSO C ON C.ID_CURSO = S.ID_CURSO"),
             QStringLiteral(" WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA AND M.ID_MATRICULA = :MATRICULA")},
            {{QStringLiteral("CODIGO_EMPRESA"), CampoPagar(lista, "CODIGO_EMPRESA")->AsFloat()},
             {QStringLiteral("MATRICULA"), matricula}});
        if (contratante.isNull())
            RecusaPagar(TP("A matrícula informada não pertence a mesma empresa do título!"), mtError);
    }
    // 6. the longest term of a title with cost lines
    if (detalhe && detalhe->PossuiCustos()) {
        // The limit belongs to the paying location's company (CODIGO_EMPRESA_LOCAL), not to the
        // title's own company. The step is skipped when there is no detail window to say whether
        // the title has cost lines.
        const QVariant futuro = ValorPagar(
            {QStringLiteral("SELECT /*PRG #4043*/ DIAS_VENCIMENTO_FUTURO_PAGAR FROM ORLEX_FIN.PARAMETROS"),
             QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")},
            {{QStringLiteral("CODIGO_EMPRESA"), CampoPagar(lista, "CODIGO_EMPRESA_LOCAL")->AsFloat()}});
        const double limite = futuro.isNull() ? 0 : futuro.toDouble();
        // Both dates lose their time of day first, so whole calendar days are counted. With a
        // limit of 90, a title due 90 days after issue passes and one due after 91 is refused; a
        // limit that is null or 0 means no limit.
        const double dias = std::floor(CampoPagar(lista, "DATA_VENCIMENTO")->AsFloat()) -
                            std::floor(CampoPagar(lista, "DATA_EMISSAO")->AsFloat());
        if (limite > 0 && dias > limite)
            RecusaPagar(QStringLiteral("Data vencimento maior que ") + QString::number(int(limite)) +
                            QStringLiteral(" dias!"),
                        mtInformation);
    }
    // 7. an active supplier and entity
    {
        auto fornecedor = AbrePagar(
            {QStringLiteral("select /*PRG #4043*/ situacao, id_entidade from orlex_mat.fornecedor where codigo_fornecedor = :codigo_fornecedor  ")},
            {{QStringLiteral("codigo_fornecedor"), NumeroOuZero(CampoPagar(lista, "CODIGO_FORNECEDOR"))}});
        // A supplier code without a row is not refused by this step; only a situation of "I" or an
        // inactive linked entity is. A supplier without an entity skips the second test.
        if (!fornecedor->IsEmpty()) {
            if (fornecedor->Fields(0)->AsString() == u"I")
                RecusaPagar(TP("ATENÇÃO: Este fornecedor está inativo !"), mtError);
            if (!fornecedor->Fields(1)->IsNull() &&
                EntidadeAtiva(fornecedor->Fields(1)->AsFloat()) == 0)
                RecusaPagar(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
                            mtError);
        }
    }
    // 8. a contract of the supplier for a contract title without an exchange contract
    if (origem == u"T" && NumeroOuZero(CampoPagar(lista, "CONTRATO_CAMBIO")) == 0 &&
        NumeroOuZero(CampoPagar(lista, "ID_CONTRATO_CAMBIO")) == 0) {
        const double contrato = NumeroOuZero(CampoPagar(lista, "ID_CONTRATO"));
        if (contrato == 0)
            RecusaPagar(TP("É necessário informar o contrato !"), mtWarning);
        // The contract must be of one of the three listed types. A contract with no supplier of
        // its own is accepted for any supplier, because NVL then compares the title's supplier
        // with itself.
        const QVariant existe = ValorPagar(
            {QStringLiteral("SELECT /*PRG #4043*/ C.ID_CONTRATO FROM ORLEX_FIN.CONTRATO C"),
             QStringLiteral("  JOIN ORLEX_FIN.TIPO_CONTRATO T ON T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO"),
             QStringLiteral(" WHERE C.ID_CONTRATO = :p_id_contrato AND T.TIPO IN ('FO', 'DP', 'CG')"),
             QStringLiteral("   AND NVL(C.CODIGO_FORNECEDOR, :p_fornecedor) = :p_fornecedor")},
            {{QStringLiteral("p_id_contrato"), contrato},
             {QStringLiteral("p_fornecedor"), NumeroOuZero(CampoPagar(lista, "CODIGO_FORNECEDOR"))}});
        if (existe.isNull())
            RecusaPagar(QStringLiteral("Este contrato não pertence a este fornecedor !"), mtWarning);
    }
    // 9. the rebate is the sum of the rebate occurrences
    {
        const QVariant soma = ValorPagar(
            {QStringLiteral("SELECT /*PRG #4043*/ NVL(SUM(TO_NUMBER(H.COMPLEMENTO)), 0) ABATIMENTO"),
             QStringLiteral("  FROM ORLEX_FIN.HISTORICO_OCORRENCIA H"),
             QStringLiteral("  JOIN ORLEX_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"),
             QStringLiteral(" WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
             QStringLiteral("   AND O.TIPO_COMPLEMENTO = 'N' AND O.CAMPO_MODIFICACAO = 'A'"),
             QStringLiteral("   AND O.TIPO_MODIFICACAO = 'A' AND O.ATUALIZA_TITULO = 1")},
            {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
              CampoPagar(lista, "SEQUENCIAL_TITULO_PAGAR")->AsFloat()}});
        // The recorded occurrences win over what the row holds: with 50 typed and occurrences of
        // 30 and 10, the title is posted with 40, and with no occurrences it is posted with 0. The
        // field is written only when it differs, so an equal value does not mark it as changed.
        const double abatimento = soma.isNull() ? 0 : soma.toDouble();
        if (NumeroOuZero(CampoPagar(lista, "ABATIMENTO")) != abatimento)
            CampoPagar(lista, "ABATIMENTO")->SetAsFloat(abatimento);
    }
    // 10. permitted company and paying location
    if (!EmpresaPermitida(CampoPagar(lista, "CODIGO_EMPRESA")->AsVariant()))
        RecusaPagar(TP("Empresa não permitida para este usuário! "), mtError);
    if (!EmpresaPermitida(CampoPagar(lista, "CODIGO_EMPRESA_LOCAL")->AsVariant()))
        RecusaPagar(TP("Local de Cobrança não permitido para este usuário! "), mtError);
    // 11. a discount has its last day
    if (NumeroOuZero(CampoPagar(lista, "DESCONTO")) != 0 && CampoPagar(lista, "DATA_DESCONTO")->IsNull()) {
        MessageDlg(TP("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. Por favor, verifique!"),
                   mtError, {mbOK}, 0);
        // As with the species, the focus moves before Abort, so the user is left on the date that
        // is wanting.
        if (detalhe)
            detalhe->FocaDataDesconto();
        Abort();
    }
    // 12. a species the user may use
    if (ValorPagar({QStringLiteral("SELECT 1 FROM ORLEX_FIN.ESPECIE_TITULO_USUARIO EU WHERE EU.ID_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO"),
                    QStringLiteral("AND EU.USUARIO = :USUARIO")},
                   {{QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), especie.toDouble()},
                    {QStringLiteral("USUARIO"), UsuarioMaiusculo()}})
            .isNull()) {
        MessageDlg(TP("Espécie de título não permitida para o usuário! Por favor, verifique!"), mtError,
                   {mbOK}, 0);
        if (detalhe)
            detalhe->FocaEspecie();
        Abort();
    }
    // 13. the discount's kind
    AtualizaTipoDesconto(lista);
    // 14. the issue date of a new title of origin "D"
    if (!ValidaDataEmissao(lista))
        Abort();
    // 15. the payee's registered account
    {
        // The account is worked out again at each post from the supplier and the payee, so a
        // change of either cannot leave the account of the former pair behind.
        TField *conta = CampoPagar(lista, "ID_CONTA_CORRENTE_ENTIDADE");
        const double favorecido = NumeroOuZero(CampoPagar(lista, "CODIGO_FAVORECIDO"));
        if (favorecido <= 0) {
            conta->Clear();
        } else {
            // The account must be registered under the supplier's entity in favour of the payee's
            // entity. When several match, the ordering makes the one with the lowest key win, so
            // repeated posts give the same account.
            const QVariant id = ValorPagar(
                {QStringLiteral("SELECT /*PRG #4043*/ CCE.ID_CONTA_CORRENTE_ENTIDADE"),
                 QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE_ENTIDADE CCE"),
                 QStringLiteral(" WHERE CCE.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM ORLEX_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR)"),
                 QStringLiteral("   AND CCE.ID_ENTIDADE_FAVORECIDO = (SELECT F.ID_ENTIDADE FROM ORLEX_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = :FAVORECIDO)"),
                 QStringLiteral(" ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE")},
                {{QStringLiteral("FORNECEDOR"), NumeroOuZero(CampoPagar(lista, "CODIGO_FORNECEDOR"))},
                 {QStringLiteral("FAVORECIDO"), favorecido}});
            if (id.isNull())
                conta->Clear();
            else
                conta->SetValue(id);
        }
    }
    // 16. the payee of an approved title stays while payment approval is on
    if (lista->State() == dsEdit) {
        TField *favorecido = CampoPagar(lista, "CODIGO_FAVORECIDO");
        const double novo = NumeroOuZero(favorecido);
        const QVariant antigo = favorecido->OldValue();
        // The stored approval is queried only when the row holds a payee different from the one it
        // was loaded with; a payee added where there was none counts as a change. Editing other
        // fields of an approved title passes this step.
        if (novo > 0 && (antigo.isNull() || antigo.toDouble() != novo)) {
            auto estado = AbrePagar(
                {QStringLiteral("select /*PRG #4043*/ t.situacao_aprovacao"),
                 QStringLiteral("      ,e.necessita_aprovacao"),
                 QStringLiteral("  from ORLEX_FIN.TITULO_PAGAR t"),
                 QStringLiteral("  join ORLEX_FIN.ESPECIE_TITULO e on e.sequencial_especie_titulo = t.sequencial_especie_titulo"),
                 QStringLiteral(" where t.sequencial_titulo_pagar = :sequencial_titulo_pagar")},
                {{QStringLiteral("sequencial_titulo_pagar"),
                  CampoPagar(lista, "SEQUENCIAL_TITULO_PAGAR")->AsFloat()}});
            // All the conditions must hold for a refusal: approval is on in the configuration, the
            // stored title is approved ("A") and its species requires approval. The state comes
            // from the database, not from the row on screen.
            if (!estado->IsEmpty() &&
                PegaConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toDouble() == 1 &&
                estado->Fields(0)->AsString() == u"A" && estado->Fields(1)->AsFloat() == 1)
                RecusaPagar(QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de aprovação!"),
                            mtError);
        }
    }
}

// Returns true when the rule does not apply or the date is accepted, and false after telling the
// user why not; BeforePost turns false into an abort.
bool RegrasTituloPagar::ValidaDataEmissao(TDataSet *lista)
{
    if (!HabilitarDataEmissao(lista))
        return true;
    const int dias = PegaDiasEmissaoTituloAvulso();
    const TDateTime hoje = Date();
    const TDateTime primeira = hoje - dias;
    TField *emissao = CampoPagar(lista, "DATA_EMISSAO");
    // The time of day is dropped so that both ends of the range are included. With 5 days allowed
    // and today the 20th, the 15th to the 20th pass, the 14th and the 21st do not; an empty date
    // is refused too.
    const TDateTime data = std::floor(emissao->AsFloat());
    if (emissao->IsNull() || data < primeira || data > hoje) {
        Application->MessageBox(TP("Data de Emissão não permitida!\r Informe uma data entre ") +
                                    DateToStr(primeira) + QStringLiteral(" e ") + DateToStr(hoje),
                                TP("Atenção"), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (IDetalheTituloPagar *detalhe = JanelaDetalhe())
        detalhe->TravaDataEmissao();
    return true;
}

// Anything other than "%" in the shown text, an empty one included, is stored as "V".
void RegrasTituloPagar::AtualizaTipoDesconto(TDataSet *lista)
{
    CampoPagar(lista, "TIPO_DESCONTO")
        ->SetAsString(CampoPagar(lista, "DESC_TIPO_DESCONTO")->AsString() == u"%"
                          ? QStringLiteral("P")
                          : QStringLiteral("V"));
}

// Passes the current row's origin and the academic setting through OrigensDoTitulo to the window.
// Called after an edit starts and after a post, since the row's origin may differ from the one
// last shown.
void RegrasTituloPagar::EscolhasDeOrigem(TDataSet *lista)
{
    IDetalheTituloPagar *detalhe = JanelaDetalhe();
    if (!detalhe)
        return;
    const OrigensHabilitadas o =
        OrigensDoTitulo(CampoPagar(lista, "ORIGEM")->AsString(),
                        PegaConfiguracao(QStringLiteral("UTILIZA_ACADEMICO")).toDouble() == 1);
    detalhe->HabilitaOrigens(o.Grupo, o.Origens);
}

void RegrasTituloPagar::AfterPost(TDataSet *lista)
{
    // The costs are generated here rather than in BeforePost because the row has then passed all
    // the checks. With data replication on, the company of a posted title is locked in the window.
    IDetalheTituloPagar *detalhe = JanelaDetalhe();
    if (detalhe)
        detalhe->GeraCustoTituloPagar();
    if (detalhe && PegaConfiguracao(QStringLiteral("UTILIZA_REPLICACAO_DADOS")).toDouble() == 1 &&
        !CampoPagar(lista, "CODIGO_EMPRESA")->IsNull())
        detalhe->TravaEmpresa();
    EscolhasDeOrigem(lista);
}

// Runs as the row enters edit, before the user changes anything. The row may have been loaded some
// time ago, so its approval state and due date are read again from the table by key.
void RegrasTituloPagar::AfterEdit(TDataSet *lista)
{
    CampoPagar(lista, "VALOR_LIQUIDO")->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    EscolhasDeOrigem(lista);
    // The stored approval state and due date; a field is written only when it differs, so
    // that a title only looked at stays unchanged.
    auto guardado = AbrePagar(
        {TP("SELECT /*PRG #4043*/ situacao_aprovacao,  DECODE(SITUACAO_APROVACAO,'N', 'Pendente',"),
         TP("       'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado') SITUACAO, DATA_VENCIMENTO"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR")},
        {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
          CampoPagar(lista, "SEQUENCIAL_TITULO_PAGAR")->AsFloat()}});
    // A title the table no longer returns leaves the row's values as they were.
    if (guardado->IsEmpty())
        return;
    // Treats null and a value as different, and compares two values as text. Both sides null, or
    // equal texts, lead to no write.
    const auto copia = [lista](const char *nome, TField *origem) {
        TField *campo = CampoPagar(lista, nome);
        if (campo->IsNull() != origem->IsNull() ||
            (!origem->IsNull() && campo->AsString() != origem->AsString()))
            campo->SetValue(origem->AsVariant());
    };
    copia("SITUACAO_APROVACAO", guardado->Fields(0));
    copia("SITUACAO", guardado->Fields(1));
    // The due date is handled apart from the other two so that it is compared as a number, time of
    // day included, and not by its text.
    TField *vencimento = CampoPagar(lista, "DATA_VENCIMENTO");
    TField *vencimentoGuardado = guardado->Fields(2);
    if (vencimento->IsNull() != vencimentoGuardado->IsNull() ||
        (!vencimentoGuardado->IsNull() && vencimento->AsFloat() != vencimentoGuardado->AsFloat()))
        vencimento->SetValue(vencimentoGuardado->AsVariant());
}

void RegrasTituloPagar::BeforeDelete(TDataSet *lista)
{
    // 1. titles of other screens are deleted there (unless such a screen drives the list)
    const QString origemLista = Origem ? Origem() : QStringLiteral("T");
    const QString origem = CampoPagar(lista, "ORIGEM")->AsString();
    if (origemLista != u"O" &&
        (origem == u"M" || origem == u"T" || origem == u"A" || origem == u"O"))
        RecusaPagar(TP("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e Conversão por suas respectivas Telas!"),
                    mtInformation);
    // 2. an approved, visaed or rejected title stays
    if (PegaConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toDouble() != 1)
        return;
    // Sums without GROUP BY return exactly one row, and NVL turns the null of a title without
    // approval records into 0; that is why the fields are read without testing for an empty
    // result.
    auto contagem = AbrePagar(
        {QStringLiteral("SELECT /*PRG #4043*/ NVL(SUM(CASE WHEN TIPO = 'A' THEN 1 ELSE 0 END), 0) APROVADO,"),
         QStringLiteral("       NVL(SUM(CASE WHEN TIPO = 'V' THEN 1 ELSE 0 END), 0) VISTADO,"),
         QStringLiteral("       NVL(SUM(CASE WHEN TIPO = 'R' THEN 1 ELSE 0 END), 0) REPROVADO"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR")},
        {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
          CampoPagar(lista, "SEQUENCIAL_TITULO_PAGAR")->AsFloat()}});
    // The tests go in order of weight, so a title both visaed and approved is reported as
    // approved. One record of a kind is enough to refuse, even if others of another kind followed
    // it.
    if (contagem->Fields(0)->AsFloat() > 0)
        RecusaPagar(TP("Atenção! Não é permitido excluir um título já aprovado!"), mtInformation);
    if (contagem->Fields(1)->AsFloat() > 0)
        RecusaPagar(TP("Atenção! Não é permitido excluir um título já vistado!"), mtInformation);
    if (contagem->Fields(2)->AsFloat() > 0)
        RecusaPagar(TP("Atenção! Não é permitido excluir um título reprovado!"), mtInformation);
}

} // namespace orlex::payables
