// The header of the receivable title detail, its "Documento" and "Lucros e Perdas" pages and the
// title's bank account: which fields may be changed, the look-ups of its codes, the account
// check, the values and the currency.
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TituloReceberRegras.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QWidget>

#include <cmath>
#include <initializer_list>

using orlex::frame::NovaConsulta;

namespace {

// A configuration column as a Variant; one that cannot be read counts as empty.
QVariant Config(const char *coluna)
{
    // The catch covers a column that the configuration does not have as well as a failed read, so
    // a switch can be asked for before it exists in the database. The empty result then decides
    // the default in ConfigInt and ConfigTexto.
    try {
        return PegaConfiguracao(QLatin1String(coluna));
    } catch (const std::exception &) {
        return {};
    }
}

// An empty or unreadable column converts to 0, so tests such as "== 1" read it as switched off.
int ConfigInt(const char *coluna)
{
    return Config(coluna).toInt();
}

// Trimmed and upper-cased, so that a stored " metodo_c" still equals METODO_C. An unreadable
// column gives an empty text, which counts as not METODO_C: E_ValorExit then takes the interest as
// a percentage of the value and the fine as the plain figure.
QString ConfigTexto(const char *coluna)
{
    return Config(coluna).toString().trimmed().toUpper();
}

// Two codes are the same: both empty, or the same number.
bool MesmoCodigo(const QVariant &a, const QVariant &b)
{
    // Codes are compared as numbers, so the text "12" and the value 12.0 are the same. An empty
    // code equals only another empty one: empty against 0 is a difference. That is why the bank
    // handlers turn an empty bank into 0.0 on both sides before they compare.
    const bool va = a.isNull() || a.toString().trimmed().isEmpty();
    const bool vb = b.isNull() || b.toString().trimmed().isEmpty();
    if (va || vb)
        return va == vb;
    return a.toDouble() == b.toDouble();
}

// A text of blanks counts as empty, but a zero does not; callers for which 0 means "none" have to
// test that themselves.
bool Vazio(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// An edit the user may type in (window colour) or only read (button-face colour).
void Escrevivel(TCustomEdit *edit, bool escrevivel)
{
    // Touches read-only and colour, not Enabled. A field disabled elsewhere stays disabled after
    // this call, however writable it looks.
    edit->SetReadOnly(!escrevivel);
    edit->SetColor(escrevivel ? clWindow : clBtnFace);
}

// A code field with its search button, both open or both closed.
void Campo(TCustomEdit *edit, TSpeedButton *botao, bool aberto)
{
    // Because Escrevivel leaves Enabled alone, this cannot reopen an edit that Habilita has
    // disabled; such a field needs Habilita(..., true) or its own SetEnabled. The button may be
    // null for a field without a search.
    Escrevivel(edit, aberto);
    if (botao)
        botao->SetEnabled(aberto);
}

// A field switched by enabling: enabled and writable, or disabled.
void Habilita(TCustomEdit *edit, TSpeedButton *botao, bool habilitado)
{
    // Sets both states together, so a later Habilita(..., true) fully undoes an earlier false.
    // Campo and Habilita are mixed in the rules below, and the last call on a field wins.
    edit->SetEnabled(habilitado);
    Escrevivel(edit, habilitado);
    if (botao)
        botao->SetEnabled(habilitado);
}

void Foca(TWinControl *controle)
{
    // Focus is asked for only when the control can take it now. A field that is closed, hidden or
    // on a page not showing leaves the focus where it is instead of raising an error in the middle
    // of a check.
    if (controle && controle->Enabled() && controle->Visible() && controle->CanFocus())
        controle->SetFocus();
}

// A refused value: the message with "OK", the focus back in its field, a silent abort.
[[noreturn]] void Recusa(TWinControl *campo, const QString &mensagem, TMsgDlgType tipo)
{
    // Abort leaves by an exception, so the code after a Recusa call runs only for an accepted
    // value and may rely on that. The message comes first and the focus second, so the field has
    // the focus once the dialog is gone. Checks run while the form is being shown are wrapped in
    // SemAbortar for this reason.
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    Foca(campo);
    Abort();
}

// The shared search over a statement (the typed word as :WordSearch when the word search is
// on); the chosen row's column, Null when cancelled.
QVariant Pesquisa(const QStringList &sql, int coluna, bool palavra,
                  const std::vector<std::pair<QString, QVariant>> &params = {})
{
    // The search form and its query are shared, so the statement is replaced at each call and the
    // parameters are set after the text, since they belong to the new statement. The column number
    // counts from 1 in the order of the SELECT: with "RAZAO_SOCIAL, CODIGO_EMPRESA" a 2 returns
    // the code. Reordering a SELECT means changing the number its caller passes.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(sql.join(u'\n'));
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    F_PesquisaGlobal->ResultField = coluna;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

// The first column of the first row of a statement, Null when none.
QVariant ValorSql(const QStringList &sql, const std::vector<std::pair<QString, QVariant>> &params)
{
    auto q = NovaConsulta(sql);
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    q->Open();
    return q->IsEmpty() || q->Fields(0)->IsNull() ? QVariant() : q->Fields(0)->Value();
}

// The company group of :CODIGO_EMPRESA (the company and every company that lists it as a
// branch), for a table aliased X that has CODIGO_EMPRESA.
QStringList GrupoEmpresa(const QString &alias, const QString &parametro)
{
    // The fragment starts with AND, so the statement it is appended to must already have a WHERE.
    // The parameter occurs twice in the text and is set once by name. With parameter 7 and a
    // FILIAL row that has company 3 and branch 7, rows of companies 7 and 3 both match.
    return {QStringLiteral("   AND (%1.CODIGO_EMPRESA = :%2").arg(alias, parametro),
            QStringLiteral("        OR %1.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA"
                           " FROM ORLEX_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :%2))")
                .arg(alias, parametro)};
}

// A ledger account of the group without children (a last-level account), aliased CC.
const QStringList &SemFilhos()
{
    // Another fragment that starts with AND and expects the ledger account under the alias CC.
    // Children are looked for within the same company, because account numbers are compared
    // together with CODIGO_EMPRESA.
    static const QStringList linhas = {
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL FI"),
        QStringLiteral("                    WHERE FI.CODIGO_EMPRESA = CC.CODIGO_EMPRESA"),
        QStringLiteral("                      AND FI.CONTA_PAI = CC.CONTA)")};
    return linhas;
}

// Used for both the local company and the title's company. The permission function drops companies
// for which it does not return 1, so the search offers no others; the code is column 2.
const QStringList SqlEmpresas = {
    QStringLiteral("SELECT /*PRG #4050*/ RAZAO_SOCIAL \"Empresa\", CODIGO_EMPRESA \"Código\""),
    QStringLiteral("  FROM ORLEX_FIS.EMPRESA"),
    QStringLiteral(" WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"),
    QStringLiteral("   AND ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
    QStringLiteral(" ORDER BY RAZAO_SOCIAL")};

// Customers that are partners of the register (an entity of ORLEX_VEN.ENTIDADE).
QStringList SqlClientes(bool comCgc)
{
    // The inner join leaves out customers without an entity. The CGC column is added at the end,
    // so the code remains column 2 with or without it and each caller can ask for 2.
    return {QStringLiteral("SELECT /*PRG #4050*/ C.RAZAO_SOCIAL \"Razão Social\","
                           " C.CODIGO_CLIENTE \"Código\"") +
                (comCgc ? QStringLiteral(", C.CGC \"CGC\"") : QString()),
            QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
            QStringLiteral("  JOIN ORLEX_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE"),
            QStringLiteral(" WHERE UPPER(C.RAZAO_SOCIAL) LIKE :WordSearch"),
            QStringLiteral(" ORDER BY C.RAZAO_SOCIAL")};
}

// The name of a code (PegaValorCampo), empty for an empty code.
QVariant Descricao(const QVariant &codigo, const char *tabela, const char *campo, const char *chave)
{
    // An empty code skips the look-up and returns Null, so writing the result to a name column
    // also clears the name left by the previous code.
    if (Vazio(codigo))
        return {};
    return PegaValorCampo(QLatin1String(tabela), QLatin1String(campo), QLatin1String(chave),
                          QString(), codigo);
}

// The partner's entity (ID_ENTIDADE) is active; a code without a row passes.
bool ParceiroAtivo(const char *tabela, const char *chave, const QVariant &codigo)
{
    // The entity key is read through Descricao, which serves for any column of a row and not just
    // names. A partner whose ID_ENTIDADE is null passes too: only an entity that exists and is not
    // active leads to a refusal.
    const QVariant entidade = Descricao(codigo, tabela, "ID_ENTIDADE", chave);
    if (entidade.isNull())
        return true;
    return EntidadeAtiva(entidade.toDouble()) == 1;
}

} // namespace

// ---- Binding ------------------------------------------------------------------------------

// The header's handlers by control and event, bound once; the layout names none of them.
void TF_Titulo_Receber_Novo_Detalhe::LigaCabecalho()
{
    // Can be called any number of times. DBEdit30Exit and verifica_conta_contabil call it first
    // because they use Q_Parametro and Q_ContaContabil, which are created here and may be needed
    // before the first showing has bound the header. AplicaRegrasInstrucao reads the same flag to
    // stay idle until then.
    if (CabecalhoLigado)
        return;
    CabecalhoLigado = true;
    using Self = TF_Titulo_Receber_Novo_Detalhe;
    // Wraps a member function as an event of the control. Assigning replaces any handler the
    // control already had for that event.
    auto liga = [this](TNotifyEvent &evento, void (Self::*handler)(TObject *)) {
        evento = [this, handler](TObject *sender) { (this->*handler)(sender); };
    };
    // Some fields share a handler. The four that use DBEdit17Exit run the account look-up, which
    // does nothing unless one of them has changed since the last time. E_ValorFechamentoCambio
    // shares E_DescontoExit, which fills an empty discount with 0 and adjusts the discount date.
    const std::pair<TCustomEdit *, void (Self::*)(TObject *)> saidas[] = {
        {DBEdit11, &Self::DBEdit11Exit},
        {DBEdit30, &Self::DBEdit30Exit},
        {DBEdit12, &Self::DBEdit12Exit},
        {DBEdit2, &Self::DBEdit2Exit},
        {edtCedente, &Self::edtCedenteExit},
        {DBEdit14, &Self::DBEdit14Exit},
        {DBEdit16, &Self::DBEdit16Exit},
        {DBEdit3, &Self::DBEdit3Exit},
        {DBEdit15, &Self::DBEdit15Exit},
        {DBEdit8, &Self::DBEdit8Exit},
        {DBEdit27, &Self::DBEdit27Exit},
        {DBEdit17, &Self::DBEdit17Exit},
        {E_NotaSaida, &Self::DBEdit17Exit},
        {E_EspecieNota, &Self::DBEdit17Exit},
        {E_SerieNota, &Self::DBEdit17Exit},
        {E_Valor, &Self::E_ValorExit},
        {E_Moeda, &Self::E_MoedaExit},
        {E_VencimentoOriginal, &Self::E_VencimentoOriginalExit},
        {E_Desconto, &Self::E_DescontoExit},
        {E_ValorFechamentoCambio, &Self::E_DescontoExit}};
    for (const auto &[edit, handler] : saidas)
        liga(edit->OnExit, handler);
    // These are the edits in which F3 opens a search. CodigoKeyDown holds the matching table of
    // edits and buttons, so a new code field has to be added in both places.
    for (TCustomEdit *edit :
         {DBEdit11, DBEdit30, DBEdit12, DBEdit2, edtCedente, DBEdit14, DBEdit16, DBEdit3, DBEdit15,
          DBEdit8, DBEdit27, DBEdit17, E_NotaSaida, E_EspecieNota, E_SerieNota, E_Moeda})
        edit->OnKeyDown = [this](TObject *s, int &k, TShiftState sh) { CodigoKeyDown(s, k, sh); };
    // Any change in one of these fields arms PesquisarConta, the flag that DBEdit17Exit tests on
    // leaving.
    for (TCustomEdit *edit : {DBEdit17, E_NotaSaida, E_EspecieNota, E_SerieNota})
        liga(edit->OnChange, &Self::DBEdit17Change);
    // Entering the bank field notes the bank it holds, so that DBEdit27Exit can tell a changed
    // bank from one merely tabbed through.
    liga(DBEdit27->OnEnter, &Self::DBEdit27Enter);
    liga(E_Desconto->OnEnter, &Self::E_DescontoEnter);
    liga(dblcIndiceLucroPerda->OnExit, &Self::dblcIndiceLucroPerdaExit);
    liga(RG_Origem->OnClick, &Self::RG_OrigemClick);
    const std::pair<TSpeedButton *, void (Self::*)(TObject *)> botoes[] = {
        {b_Local, &Self::b_LocalClick},
        {b_empresa, &Self::b_empresaClick},
        {B_Especie, &Self::B_EspecieClick},
        {b_cliente, &Self::b_clienteClick},
        {btnCedente, &Self::btnCedenteClick},
        {b_emitente, &Self::b_emitenteClick},
        {b_representante, &Self::b_representanteClick},
        {b_empenho, &Self::b_empenhoClick},
        {b_objeto_custo, &Self::b_objeto_custoClick},
        {b_Especie_Cobranca, &Self::b_Especie_CobrancaClick},
        {b_banco, &Self::b_bancoClick},
        {b_conta_corrente, &Self::b_conta_correnteClick},
        {b_indice, &Self::b_indiceClick}};
    for (const auto &[botao, handler] : botoes)
        liga(botao->OnClick, handler);

    // The queries made from here on are created with this form as owner and only once. Q_Indice is
    // opened afresh at each showing, and the other two whenever the company or the commitment
    // changes.
    Q_Indice = NovaConsulta(this, QStringLiteral("Q_Indice"),
                            {QStringLiteral("SELECT CODIGO_INDICE, DESCRICAO"),
                             QStringLiteral("  FROM ORLEX_FIN.INDICE"),
                             QStringLiteral(" ORDER BY DESCRICAO")});
    DS_Indice = new TDataSource(this);
    DS_Indice->SetName(QStringLiteral("DS_Indice"));
    DS_Indice->SetDataSet(Q_Indice);
    dblcIndiceLucroPerda->SetListSource(DS_Indice);
    // Links a commitment to its ledger account by equal codes. The subqueries with HAVING COUNT(*)
    // = 1 give a value only when the account has exactly one cost object: linked to object 10
    // alone it returns 10, linked to 10 and 12 it returns null while POSSUI_OBJETO_CUSTO says 2.
    // verifica_conta_contabil decides by that count.
    QStringList conta = {
        QStringLiteral("SELECT /*PRG #4050*/ E.CODIGO_EMPENHO, NVL(CC.POSSUI_CENTRO_CUSTO, 0)"
                       " POSSUI_CENTRO_CUSTO,"),
        QStringLiteral("       (SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"),
        QStringLiteral("         WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL)"
                       " POSSUI_OBJETO_CUSTO,"),
        QStringLiteral("       (SELECT MIN(X.CODIGO_OBJETO_CUSTO) FROM"
                       " ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"),
        QStringLiteral("         WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"),
        QStringLiteral("        HAVING COUNT(*) = 1) CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("       CC.CODIGO_CONTA_CONTABIL, CC.CONTA,"),
        QStringLiteral(
            "       (SELECT MIN(OC.DESCRICAO) FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"),
        QStringLiteral("          JOIN ORLEX_GER.OBJETO_CUSTO OC"
                       " ON OC.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO"),
        QStringLiteral("         WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL"),
        QStringLiteral("        HAVING COUNT(*) = 1) DESCRICAO"),
        QStringLiteral("  FROM ORLEX_GER.EMPENHO E"),
        QStringLiteral("  JOIN ORLEX_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO"),
        QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO")};
    conta << GrupoEmpresa(QStringLiteral("CC"), QStringLiteral("CODIGO_EMPRESA"));
    Q_ContaContabil = NovaConsulta(this, QStringLiteral("Q_ContaContabil"), conta);
    Q_Parametro =
        NovaConsulta(this, QStringLiteral("Q_Parametro"),
                     {QStringLiteral("SELECT *"), QStringLiteral("  FROM ORLEX_FIN.PARAMETROS"),
                      QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
}

// ---- Editing rules ------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::HabilitaCabecalho(bool abre)
{
    // Opens the header for a new title, or closes it while leaving bank, and in some cases
    // commitment, cost object, species and interest, writable. RegrasPorOrigem starts from it and
    // the showing calls it again for an approval that closes the header. Fields are opened or
    // closed through read-only, so the rules that run later can still change single fields.
    if (abre) {
        for (TCustomEdit *e : std::initializer_list<TCustomEdit *>{
                 DBEdit8, DBEdit27, E_Multa, E_MoraDiaria, E_Desconto, E_Despesas, DBEdit30,
                 DBEdit12, E_NumeroTitulo, DBEdit16, DBEdit3, DBEdit15, E_Valor, E_Moeda,
                 AdrockDBDateTimeEdit1, E_VencimentoOriginal, E_Vencimento, DBEdit2})
            Escrevivel(e, true);
        // The closed header and the origin rules disable the currency, and the collection species
        // disables the bank. Escrevivel does not undo that, so both are enabled here explicitly.
        E_Moeda->SetEnabled(true);
        DBEdit27->SetEnabled(true);
        for (TSpeedButton *b : {b_banco, b_Especie_Cobranca, b_empresa, B_Especie, b_representante,
                                b_cliente, b_empenho, b_indice, b_objeto_custo})
            b->SetEnabled(true);
    } else {
        const QString origem = MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString();
        for (TCustomEdit *e : std::initializer_list<TCustomEdit *>{
                 E_NumeroTitulo, DBEdit16, DBEdit2, DBEdit15, AdrockDBDateTimeEdit1,
                 E_VencimentoOriginal, E_Vencimento, E_Valor})
            Escrevivel(e, false);
        Habilita(E_Moeda, b_indice, false);
        b_representante->SetEnabled(false);
        b_cliente->SetEnabled(false);
        // The bank stays open on a closed header; later steps of the showing may still lock it for
        // a bank-collection species.
        Habilita(DBEdit27, b_banco, true);
        // Commitment and cost object stay open only for origin "D" when the parameters exist and
        // do not require approval of manual titles. Without a parameters row the answer is no. The
        // cost object was closed in the loop above and is decided again here, so this must come
        // after it.
        const bool contabil =
            origem == u"D" && !Q_Parametros->IsEmpty() &&
            Q_Parametros->FieldByName(QStringLiteral("OBRIG_APROV_RECEBER_MANUAIS"))->AsInteger() ==
                0;
        Campo(DBEdit3, b_empenho, contabil);
        Campo(DBEdit15, b_objeto_custo, contabil);
        // With no parameters row, or a default collection species of 0, interest and species are
        // closed below. With any other default they keep the state they had.
        const bool semCobranca =
            Q_Parametros->IsEmpty() ||
            Q_Parametros->FieldByName(QStringLiteral("CODIGO_ESPECIE_COBRANCA"))->AsFloat() == 0;
        if (semCobranca) {
            Escrevivel(E_MoraDiaria, false);
            Campo(DBEdit8, b_Especie_Cobranca, false);
            // An integrated title is one of origin "F" with both an integration date and a record
            // number. For it, customer, agent, species and interest are opened again; the order
            // matters, since all four were just closed or may have been.
            const bool integrado =
                origem == u"F" &&
                !MainTable->FieldByName(QStringLiteral("DATA_INTEGRACAO"))->IsNull() &&
                !Vazio(MainTable->FieldByName(QStringLiteral("NUMERO_RECNO_DATAFLEX"))->Value());
            if (integrado) {
                Campo(DBEdit2, b_cliente, true);
                Campo(DBEdit16, b_representante, true);
                Campo(DBEdit8, b_Especie_Cobranca, true);
                Escrevivel(E_MoraDiaria, true);
            }
        }
    }
    // Runs after both branches and so has the last word on the company: with data replication on,
    // the company is closed even on the open header.
    const bool replicacao = ConfigInt("UTILIZA_REPLICACAO_DADOS") == 1;
    Campo(DBEdit30, b_empresa, !replicacao);
}

// The rules of an existing title by its origin; a new title gets the open header.
static void RegrasPorOrigem(TF_Titulo_Receber_Novo_Detalhe &t)
{
    // Puts the fields in the state the title's origin calls for. It only sets a starting point:
    // the showing calls it first and then narrows or widens single fields, so a rule that must win
    // belongs after this call.
    TDataSet *d = t.MainTable;
    if (t.Inserindo()) {
        t.HabilitaCabecalho(true);
        return;
    }
    const QString origem = d->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    // For "F" and "M" the closed header applies, and commitment and cost object are closed on top
    // of it. HabilitaCabecalho has already applied the replication rule to the company, so
    // returning here loses nothing.
    if (origem == u"F" || origem == u"M") {
        t.HabilitaCabecalho(false);
        Campo(t.DBEdit3, t.b_empenho, false);
        Campo(t.DBEdit15, t.b_objeto_custo, false);
        return;
    }
    bool abre;
    bool especie;
    // A forecast ("P") is open to every user except for its customer, which is locked. It does not
    // depend on the ALTERAR_TITULO right read below.
    if (origem == u"P") {
        abre = true;
        especie = true;
        Campo(t.DBEdit2, t.b_cliente, false);
    } else {
        // For the remaining origins the user's own right decides. A user without an employee row,
        // or with a null right, gets Null here and is treated as not allowed; only the value 1
        // opens the fields.
        const QVariant direito = ValorSql(
            {QStringLiteral("SELECT /*PRG #4050*/ ALTERAR_TITULO FROM ORLEX_RH.FUNCIONARIO"),
             QStringLiteral(" WHERE USERNAME = :USUARIO")},
            {{QStringLiteral("USUARIO"), PegaUsuario()}});
        abre = !direito.isNull() && direito.toString().trimmed() == u"1";
        especie = abre;
        Campo(t.DBEdit2, t.b_cliente, abre);
    }
    if (especie)
        Campo(t.DBEdit12, t.B_Especie, true);
    for (TCustomEdit *e : std::initializer_list<TCustomEdit *>{
             t.E_NumeroTitulo, t.E_Valor, t.E_MoraDiaria, t.AdrockDBDateTimeEdit1,
             t.E_VencimentoOriginal, t.E_Vencimento})
        Escrevivel(e, abre);
    Campo(t.DBEdit16, t.b_representante, abre);
    Campo(t.DBEdit3, t.b_empenho, abre);
    Campo(t.DBEdit15, t.b_objeto_custo, abre);
    Campo(t.DBEdit8, t.b_Especie_Cobranca, abre);
    Habilita(t.E_Moeda, t.b_indice, abre);
    // The same company rule that ends HabilitaCabecalho, repeated because this path does not go
    // through it.
    const bool replicacao = ConfigInt("UTILIZA_REPLICACAO_DADOS") == 1;
    Campo(t.DBEdit30, t.b_empresa, !replicacao);
}

// Works on Enabled and leaves read-only alone, since AjustaDataDesconto and E_DescontoEnter use
// read-only to lock the discount date. The date can be typed only when both allow it.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaDesconto(bool habilita)
{
    for (TCustomEdit *e : std::initializer_list<TCustomEdit *>{E_Desconto, E_DataDesconto}) {
        e->SetEnabled(habilita);
        e->SetColor(habilita ? clWindow : clMenu);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaEmpresaLocal(bool habilita)
{
    DBEdit11->SetEnabled(habilita);
    DBEdit11->SetColor(habilita ? clWindow : clMenu);
    b_Local->SetEnabled(habilita);
}

// Tells whether an instruction stored for the title changes the field with this code. The code is
// upper-cased before it is compared. A new title has no key yet, hence no instructions, and the
// answer is false without a query.
bool TF_Titulo_Receber_Novo_Detalhe::ExisteInstrucaoCampo(const QString &codigo)
{
    if (!MainTable || !MainTable->Active())
        return false;
    const QVariant titulo =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    if (titulo.isNull())
        return false;
    return ValorSql({QStringLiteral("SELECT /*PRG #4050*/ COUNT(*)"),
                     QStringLiteral("  FROM ORLEX_FIN.INSTRUCAO_TITULO IT"),
                     QStringLiteral("  JOIN ORLEX_FIN.INSTRUCAO_COBRANCA IC"),
                     QStringLiteral(
                         "    ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA"),
                     QStringLiteral(" WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL"),
                     QStringLiteral("   AND IC.CAMPO_MODIFICACAO = :CAMPO")},
                    {{QStringLiteral("SEQUENCIAL"), titulo},
                     {QStringLiteral("CAMPO"), codigo.toUpper()}})
               .toDouble() > 0;
}

// A title with a shipping list keeps its local company whatever its instructions say.
void TF_Titulo_Receber_Novo_Detalhe::AplicaRegrasInstrucao()
{
    // Skipped until the header is bound and the table is open, so other parts of the form can call
    // it at any moment. It asks the database again each time, and so follows instructions added or
    // removed while the form is open.
    if (!MainTable || !MainTable->Active() || !CabecalhoLigado)
        return;
    // An instruction on field "T" closes the discount and its date; one on field "L" closes the
    // local company below.
    HabilitaDesconto(!ExisteInstrucaoCampo(QStringLiteral("T")));
    const bool romaneio =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsFloat() != 0;
    HabilitaEmpresaLocal(!romaneio && !ExisteInstrucaoCampo(QStringLiteral("L")));
}

// The order of the list is the order of preference. A field that is disabled, hidden or read-only
// is passed over, so on a title with a closed header the focus lands on the first field that can
// really be typed in. When none qualifies the focus is not moved.
void TF_Titulo_Receber_Novo_Detalhe::FocaPrimeiroCampo()
{
    for (TCustomEdit *e : std::initializer_list<TCustomEdit *>{DBEdit11,
                                                               DBEdit30,
                                                               DBEdit12,
                                                               E_NumeroTitulo,
                                                               DBEdit2,
                                                               DBEdit14,
                                                               DBEdit16,
                                                               DBEdit3,
                                                               DBEdit15,
                                                               DBEdit8,
                                                               DBEdit27,
                                                               DBEdit17,
                                                               E_BancoCorrespondente,
                                                               E_ContaCorrespondente,
                                                               E_NotaSaida,
                                                               E_EspecieNota,
                                                               E_SerieNota,
                                                               E_Moeda,
                                                               E_Valor,
                                                               E_Multa,
                                                               E_MoraDiaria}) {
        if (e->Enabled() && e->Visible() && e->CanFocus() && !e->ReadOnly()) {
            e->SetFocus();
            return;
        }
    }
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaItensOrigem()
{
    // The origin can be chosen only while a title is being inserted, and then only "D" or "P"; a
    // new title that already carries "F" offers no choice. On an existing title every item is
    // disabled, even though the showing enables the group itself.
    const QStringList valores = RG_Origem->Values();
    const bool escolhe =
        Inserindo() && MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString() != u"F";
    for (int i = 0; i < valores.size(); ++i)
        RG_Origem->SetItemEnabled(i, escolhe && (valores.at(i) == u"D" || valores.at(i) == u"P"));
}

// The issue date may be typed only while the list's save rules hold it to its window.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaDataEmissao()
{
    // Sets both Enabled and read-only, so it overrides what the header rules did to the date. It
    // must run after them, as the end of the showing does; a later HabilitaCabecalho would change
    // the read-only state again.
    const bool habilita = MainTable && orlex::receivables::HabilitarDataEmissao(MainTable);
    AdrockDBDateTimeEdit1->SetEnabled(habilita);
    Escrevivel(AdrockDBDateTimeEdit1, habilita);
}

// ---- Showing ------------------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::CabecalhoAntesDasPaginas()
{
    // Must come first: Q_Indice and the other header queries exist only after it has run.
    LigaCabecalho();
    FirstTabField = DBEdit11;
    // Closing first makes the list read again, so an index added since the last showing appears.
    Q_Indice->Close();
    Q_Indice->Open();
    L_Empenho->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil")
                                                      : QStringLiteral("Empenho"));
    // The caption becomes "Movimento" only when a parameters row holds an actual 0 for the default
    // species. A null is tested apart and keeps "Emissão", as does a default of 5.
    const bool movimento =
        !Q_Parametros->IsEmpty() &&
        !Q_Parametros->FieldByName(QStringLiteral("CODIGO_ESPECIE_COBRANCA"))->IsNull() &&
        Q_Parametros->FieldByName(QStringLiteral("CODIGO_ESPECIE_COBRANCA"))->AsFloat() == 0;
    L_Emissao->SetCaption(movimento ? QStringLiteral("Movimento") : QStringLiteral("Emissão"));
    // With a unified chart, an existing title has its cost-object field opened or locked by its
    // ledger account before the pages are shown. A new title has no account to go by yet.
    if (!Inserindo() && plano_contas_unificado == 1)
        verifica_conta_contabil(MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value());
    Panel_Correspondente->SetVisible(
        !Vazio(MainTable->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))->Value()));
}

// A leave check run by the showing: its refusal shows its message and keeps the showing going.
template <class F> static void SemAbortar(F &&f)
{
    // Only EAbort is swallowed. A database error inside the check still ends the showing, because
    // it is not a refusal. This lets a stored title be opened even though its commitment has been
    // deactivated since: the user sees the message and the form goes on.
    try {
        f();
    } catch (const EAbort &) {
    }
}

void TF_Titulo_Receber_Novo_Detalhe::CabecalhoDepoisDasPaginas()
{
    // Second half of the showing. The first part fills names and runs the leave handlers for the
    // stored codes; the second sets the editing rules from general to specific. Several steps act
    // on the same fields, so moving one changes which rule wins.
    TDataSet *d = MainTable;
    auto campo = [d](const char *nome) { return d->FieldByName(QLatin1String(nome)); };
    // These display edits are filled by hand from the title's codes; they must be refreshed here
    // and emptied in CabecalhoNovoRegistro, or they would show the previous title's data.
    E_CNPJCliente->SetText(
        Descricao(campo("CODIGO_CLIENTE")->Value(), "ORLEX_FIN.CLIENTE", "CGC", "CODIGO_CLIENTE")
            .toString());
    E_NomeCedente->SetText(Descricao(campo("CODIGO_CEDENTE")->Value(), "ORLEX_FIN.CLIENTE",
                                     "RAZAO_SOCIAL", "CODIGO_CLIENTE")
                               .toString());
    E_NomeObjetoCusto->SetText(Descricao(campo("CODIGO_OBJETO_CUSTO")->Value(),
                                         "ORLEX_GER.OBJETO_CUSTO", "DESCRICAO",
                                         "CODIGO_OBJETO_CUSTO")
                                   .toString());
    E_DocumentoOrigem->SetText(
        Q_Documento->IsEmpty()
            ? QString()
            : Q_Documento->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString());
    // Noted before any origin event can matter: RG_OrigemClick compares with it and returns when
    // the origin is the same, so a click that changes nothing does not reopen customer, commitment
    // and bank.
    OrigemAplicada = campo("ORIGEM")->AsString();
    L_DocumentoOrigem->SetVisible(OrigemAplicada == u"F");
    E_DocumentoOrigem->SetVisible(OrigemAplicada == u"F");
    if (!campo("CODIGO_EMPENHO")->IsNull())
        SemAbortar([this] { DBEdit3Exit(DBEdit3); });
    // Enter followed at once by exit makes old and new bank equal. The exit therefore refreshes
    // the bank's name but does not replace the title's stored account with the bank's default one.
    DBEdit27Enter(DBEdit27);
    SemAbortar([this] { DBEdit27Exit(DBEdit27); });
    // Loads the parameters of the title's company, which may make the cost-object fields visible.
    DBEdit30Exit(DBEdit30);
    TabSheet7->SetTabVisible(ConfigInt("CONTROLA_LUCRO_PERDA") == 1);
    // Has to precede AjustaDataDesconto, which looks at whether the discount field is enabled, the
    // very state set here.
    AplicaRegrasInstrucao();
    AjustaDataDesconto();

    // The editing rules, then the rules that follow them in their order.
    RegrasPorOrigem(*this);
    const QString origem = campo("ORIGEM")->AsString();
    // For origin "D" the stored species decides about the bank. A "CO" species without a
    // correspondent bank locks it, because the species itself supplies the bank. With a
    // correspondent the bank stays open, since ValidaContaCorrente has replaced the species' bank
    // by the correspondent's.
    if (origem == u"D" && !Vazio(campo("ID_ESPECIE_COBRANCA")->Value())) {
        const QVariant tipo =
            Descricao(campo("ID_ESPECIE_COBRANCA")->Value(), "ORLEX_FIN.ESPECIE_COBRANCA", "TIPO",
                      "ID_ESPECIE_COBRANCA");
        const bool fixa = tipo.toString() == u"CO" && Vazio(campo("BANCO_CORRESPONDENTE")->Value());
        Habilita(DBEdit27, b_banco, !fixa);
    }
    // Under this billing method the number of an imported title can be changed: one with a record
    // number, or one of origin "F" with an integration date. Enabled and read-only are both set so
    // that no earlier rule keeps the field shut.
    if (ConfigTexto("CALCULO_FATURAMENTO") == u"METODO_C" &&
        (!Vazio(campo("NUMERO_RECNO_DATAFLEX")->Value()) ||
         (!campo("DATA_INTEGRACAO")->IsNull() && origem == u"F"))) {
        E_NumeroTitulo->SetEnabled(true);
        Escrevivel(E_NumeroTitulo, true);
    }
    // Only for the first origin item, the one the species rules treat as "Diversos". The issuer
    // depends there on a configuration switch.
    if (RG_Origem->ItemIndex() == 0) {
        const bool emitente = ConfigInt("UTILIZA_EMITENTE_TITULO") != 0;
        Habilita(DBEdit14, b_emitente, emitente);
    }
    // Can only narrow: a currency already closed by the rules above stays closed. An open one is
    // locked once the title has settlements, as those were made in the present currency.
    if (b_indice->Enabled())
        Habilita(E_Moeda, b_indice, !TemBaixas());
    const bool alterando = d->State() == dsEdit;
    const QVariant titulo = campo("SEQUENCIAL_TITULO_RECEBER")->Value();
    // A title that is tied to an advance keeps its customer. The query runs only while an existing
    // title is being edited, because a new one has no key that could be referred to.
    if (alterando && !titulo.isNull() &&
        ValorSql({QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO"),
                  QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL")},
                 {{QStringLiteral("SEQUENCIAL"), titulo}})
                .toDouble() > 0)
        Campo(DBEdit2, b_cliente, false);

    // The account, the currency, the bank and account last checked.
    const bool conta = ConfigInt("CONTA_CORRENTE_TITULO_RECEBER") == 1;
    for (TControl *c : std::initializer_list<TControl *>{DBEdit17, b_conta_corrente,
                                                         E_NomeContaCorrente, L_ContaCorrente})
        c->SetVisible(conta);
    const QVariant indice = campo("CODIGO_INDICE")->Value();
    // An empty index counts as national. If the national currency cannot be read from the
    // configuration, any filled index differs from it and is shown as foreign.
    const bool estrangeira = !Vazio(indice) && !MesmoCodigo(indice, Config("MOEDA_NACIONAL"));
    pCotacaoDia->SetVisible(estrangeira);
    MostraCifrasMoedaNacional();
    PosicionaPaineisMoeda(estrangeira);
    // The stored pair becomes the reference for ValidaContaCorrente: as long as neither value
    // changes, saving does not read the account again.
    old_banco = campo("CODIGO_BANCO")->Value();
    old_conta = campo("SEQUENCIAL_CONTA_CORRENTE")->Value();

    HabilitaItensOrigem();
    RG_Origem->SetEnabled(true);
    // The approval's closed header, then the shipping list, which keeps origin, customer,
    // company and local company fixed whatever the header's rules opened.
    if (campo("MANUAL")->AsInteger() == 1 && origem == u"D" &&
        campo("SITUACAO_APROVACAO")->AsString() != u"P")
        HabilitaCabecalho(false);
    // Comes after the origin and approval rules, which may have opened these fields. Habilita is
    // used rather than Campo so that the fields are disabled and not merely read-only.
    if (campo("SEQUENCIAL_ROMANEIO")->AsFloat() != 0) {
        RG_Origem->SetEnabled(false);
        Habilita(DBEdit2, b_cliente, false);
        HabilitaEmpresaLocal(false);
        Habilita(DBEdit30, b_empresa, false);
    }
    // Again after every call of HabilitaCabecalho, which would otherwise leave the issue date
    // writable or locked by its own rule.
    HabilitaDataEmissao();
    // The focus goes last, when the final state of each field is known. It is left alone when the
    // form was opened to print a boleto or to consult.
    if (!ImpressaoBoletoPelaTelaTituloReceber && !ModoConsulta)
        FocaPrimeiroCampo();
}

void TF_Titulo_Receber_Novo_Detalhe::CabecalhoNovoRegistro()
{
    // The three display edits do not follow the dataset and would keep the previous title's texts.
    // The company is enabled as well as made writable, because a title with a shipping list may
    // have left it disabled.
    E_CNPJCliente->SetText(QString());
    E_NomeCedente->SetText(QString());
    E_NomeObjetoCusto->SetText(QString());
    DBEdit30->SetEnabled(true);
    Escrevivel(DBEdit30, true);
    b_empresa->SetEnabled(true);
}

// The captions the settlements page changes for the title's currencies, given back.
void TF_Titulo_Receber_Novo_Detalhe::CabecalhoAoFechar()
{
    // The same form object can be shown again for another title, so captions altered for a foreign
    // currency are reset here. Labels that are not on the form are skipped.
    for (const char *nome : {"L_Liquidado", "L_LiquidadoE1", "L_LiquidadoE2"})
        if (auto *l = dynamic_cast<TLabel *>(FindComponent(QLatin1String(nome))))
            l->SetCaption(QStringLiteral("Liquidado"));
    if (auto *l = dynamic_cast<TLabel *>(FindComponent(QStringLiteral("L_MoedaNacional"))))
        l->SetCaption(QStringLiteral("Moeda Nacional"));
}

// The foreign-currency panels of the settlements page: the national one always, the quotation
// and foreign ones by the argument, placed left to right when they show.
void TF_Titulo_Receber_Novo_Detalhe::PosicionaPaineisMoeda(bool mostra)
{
    // The panels are found by name and any of them may be absent; the two foreign ones are then
    // simply skipped, and without the national one nothing is placed.
    auto *nacional = dynamic_cast<TControl *>(FindComponent(QStringLiteral("pMoedaNacional")));
    auto *cotacao = dynamic_cast<TControl *>(FindComponent(QStringLiteral("pCotacao")));
    auto *estrangeira =
        dynamic_cast<TControl *>(FindComponent(QStringLiteral("pMoedaEstrangeira")));
    if (nacional)
        nacional->SetVisible(true);
    for (TControl *c : {cotacao, estrangeira})
        if (c)
            c->SetVisible(mostra);
    if (!nacional)
        return;
    // The national panel starts at 185 and is 409 wide, so it ends at 594, eight short of the
    // quotation panel at 602, which in turn has 78 before the foreign one at 680. It comes last in
    // the list and so is raised above the others. Changing one figure means checking its
    // neighbours.
    if (mostra) {
        for (const auto &[c, x] : {std::pair<TControl *, int>{cotacao, 602},
                                   std::pair<TControl *, int>{estrangeira, 680},
                                   std::pair<TControl *, int>{nacional, 185}}) {
            if (!c)
                continue;
            if (QWidget *w = c->Widget())
                w->raise();
            c->SetLeft(x);
        }
        nacional->SetWidth(409);
    } else {
        // With the other two panels hidden the national one takes up the free room. Only the width
        // changes; its left edge is set solely in the foreign layout.
        nacional->SetWidth(608);
    }
}

// ---- F3 and the searches ------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    // F3 works by clicking the search button that belongs to the field, so keyboard and mouse go
    // through the same handler. Other keys are left untouched.
    if (Key != VK_F3)
        return;
    const std::pair<TObject *, TSpeedButton *> pares[] = {{DBEdit11, b_Local},
                                                          {DBEdit30, b_empresa},
                                                          {DBEdit12, B_Especie},
                                                          {DBEdit2, b_cliente},
                                                          {edtCedente, btnCedente},
                                                          {DBEdit14, b_emitente},
                                                          {DBEdit16, b_representante},
                                                          {DBEdit3, b_empenho},
                                                          {DBEdit15, b_objeto_custo},
                                                          {DBEdit8, b_Especie_Cobranca},
                                                          {DBEdit27, b_banco},
                                                          {DBEdit17, b_conta_corrente},
                                                          {E_NotaSaida, b_conta_corrente},
                                                          {E_EspecieNota, b_conta_corrente},
                                                          {E_SerieNota, b_conta_corrente},
                                                          {E_Moeda, b_indice}};
    for (const auto &[edit, botao] : pares) {
        if (edit != Sender)
            continue;
        // A disabled or hidden button makes F3 do nothing. The editing rules thus hold for the
        // keyboard as well, without a second test in the search handlers.
        if (botao->Enabled() && botao->Visible())
            botao->Click();
        return;
    }
}

// A chosen code goes into the field's column and the field's leave handler runs at once.
static void Escolhe(TF_Titulo_Receber_Novo_Detalhe &t, TCustomDBEdit *edit, const QVariant &valor,
                    void (TF_Titulo_Receber_Novo_Detalhe::*saida)(TObject *))
{
    // Null means the search was cancelled. In consulting mode the search can still be browsed, but
    // the choice is dropped.
    if (valor.isNull() || t.ModoConsulta)
        return;
    // A field cannot be written while the dataset is browsing. The value must also be in its
    // column before the leave handler runs, because the handlers read the code from MainTable and
    // not from the search. A handler may still refuse the chosen code and abort.
    if (t.MainTable->State() == dsBrowse)
        t.MainTable->Edit();
    edit->Field()->SetAsVariant(valor);
    (t.*saida)(edit);
}

// Escolhe runs DBEdit11Exit itself, so the company's name appears as soon as it is chosen rather
// than when the user leaves the field.
void TF_Titulo_Receber_Novo_Detalhe::b_LocalClick(TObject *)
{
    Foca(DBEdit11);
    Escolhe(*this, DBEdit11, Pesquisa(SqlEmpresas, 2, true),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit11Exit);
}

void TF_Titulo_Receber_Novo_Detalhe::b_empresaClick(TObject *)
{
    Foca(DBEdit30);
    Escolhe(*this, DBEdit30, Pesquisa(SqlEmpresas, 2, true),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit30Exit);
}

// This statement has no :WordSearch, so the word search is switched off in the call; the two must
// agree. The same holds for the currency search.
void TF_Titulo_Receber_Novo_Detalhe::B_EspecieClick(TObject *)
{
    Foca(DBEdit12);
    Escolhe(*this, DBEdit12,
            Pesquisa({QStringLiteral("SELECT /*PRG #4050*/ DESCRICAO \"Descrição\","
                                     " CODIGO_ESPECIE \"Código\""),
                      QStringLiteral("  FROM ORLEX_FIN.ESPECIE_TITULO"),
                      QStringLiteral(" ORDER BY DESCRICAO")},
                     2, false),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit12Exit);
}

// Choosing a customer also runs the checks of DBEdit2Exit, which may refuse an inactive one and
// which proposes the customer as transferor when there is none yet.
void TF_Titulo_Receber_Novo_Detalhe::b_clienteClick(TObject *)
{
    Foca(DBEdit2);
    Escolhe(*this, DBEdit2, Pesquisa(SqlClientes(true), 2, true),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit);
}

void TF_Titulo_Receber_Novo_Detalhe::btnCedenteClick(TObject *)
{
    Foca(edtCedente);
    Escolhe(*this, edtCedente, Pesquisa(SqlClientes(true), 2, true),
            &TF_Titulo_Receber_Novo_Detalhe::edtCedenteExit);
}

void TF_Titulo_Receber_Novo_Detalhe::b_emitenteClick(TObject *)
{
    Foca(DBEdit14);
    Escolhe(*this, DBEdit14, Pesquisa(SqlClientes(false), 2, true),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit14Exit);
}

// With FILTRA_AGENTE_TITULO_RECEBER 1, only the agents of the title's customer.
void TF_Titulo_Receber_Novo_Detalhe::b_representanteClick(TObject *)
{
    // The customer parameter is added only together with the clause that uses it, since the
    // statement has no such name otherwise. With the filter on and no customer typed yet, the
    // parameter is null, the comparison matches nothing and the search comes up empty.
    Foca(DBEdit16);
    QStringList sql = {
        QStringLiteral("SELECT /*PRG #4050*/ R.RAZAO_SOCIAL \"Razão Social\","
                       " R.CODIGO_REPRESENTANTE \"Código\""),
        QStringLiteral("  FROM ORLEX_FIN.REPRESENTANTE R"),
        QStringLiteral("  JOIN ORLEX_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE"),
        QStringLiteral(" WHERE UPPER(R.RAZAO_SOCIAL) LIKE :WordSearch")};
    std::vector<std::pair<QString, QVariant>> params;
    if (ConfigInt("FILTRA_AGENTE_TITULO_RECEBER") == 1) {
        sql << QStringLiteral("   AND R.CODIGO_REPRESENTANTE IN (SELECT CR.CODIGO_REPRESENTANTE")
            << QStringLiteral("         FROM ORLEX_FIN.CLIENTE_REPRESENTANTE CR")
            << QStringLiteral("        WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE)");
        params.emplace_back(QStringLiteral("CODIGO_CLIENTE"),
                            MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
    }
    sql << QStringLiteral(" ORDER BY R.RAZAO_SOCIAL");
    Escolhe(*this, DBEdit16, Pesquisa(sql, 2, true, params),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit16Exit);
}

void TF_Titulo_Receber_Novo_Detalhe::b_empenhoClick(TObject *)
{
    Foca(DBEdit3);
    // Offers active financial commitments of group types R and I. With a unified chart the
    // commitment must also be a last-level ledger account of the company group, so the list leaves
    // out parent accounts that DBEdit3Exit would refuse.
    QStringList sql = {
        QStringLiteral(
            "SELECT /*PRG #4050*/ E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\""),
        QStringLiteral("  FROM ORLEX_GER.EMPENHO E"),
        QStringLiteral(
            "  JOIN ORLEX_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"),
        QStringLiteral(" WHERE G.TIPO IN ('R', 'I')"),
        QStringLiteral("   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
        QStringLiteral("   AND UPPER(E.DESCRICAO) LIKE :WordSearch")};
    std::vector<std::pair<QString, QVariant>> params;
    if (plano_contas_unificado == 1) {
        // "WHERE 1 = 1" is there because both appended fragments begin with AND.
        sql << QStringLiteral("   AND E.CODIGO_EMPENHO IN (SELECT CC.CONTA")
            << QStringLiteral("          FROM ORLEX_FIS.CONTA_CONTABIL CC")
            << QStringLiteral("         WHERE 1 = 1")
            << GrupoEmpresa(QStringLiteral("CC"), QStringLiteral("CODIGO_EMPRESA")) << SemFilhos()
            << QStringLiteral(")");
        params.emplace_back(QStringLiteral("CODIGO_EMPRESA"),
                            MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    }
    sql << QStringLiteral(" ORDER BY 2");
    Escolhe(*this, DBEdit3, Pesquisa(sql, 2, true, params),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit3Exit);
}

void TF_Titulo_Receber_Novo_Detalhe::b_objeto_custoClick(TObject *)
{
    Foca(DBEdit15);
    // Brings Q_ContaContabil in line with the current commitment before it is consulted below; it
    // may still hold the account of an earlier one.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value());
    QString sql = QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_OBJETO_CUSTO \"Código\"\n"
                                 "  FROM ORLEX_GER.OBJETO_CUSTO\n"
                                 " WHERE ATIVO = 1");
    // Only an account with more than one linked object narrows the list to those objects. With a
    // count of 0 or 1 the search shows every active cost object.
    if (plano_contas_unificado == 1 && Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty() &&
        Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger() > 1) {
        const TField *conta = Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"));
        // The key goes into the text, as this search is called without parameters. It is written
        // with the 'f' format and no decimals because the default would turn a key such as 1234567
        // into 1.23457e+06.
        sql += QStringLiteral("\n   AND CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO"
                              " FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"
                              " WHERE X.CODIGO_CONTA_CONTABIL = ") +
               QString::number(conta->AsFloat(), 'f', 0) + QStringLiteral(")");
    }
    const QVariant objeto = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch, QString());
    Escolhe(*this, DBEdit15, objeto, &TF_Titulo_Receber_Novo_Detalhe::DBEdit15Exit);
}

void TF_Titulo_Receber_Novo_Detalhe::b_Especie_CobrancaClick(TObject *)
{
    Foca(DBEdit8);
    // Here the code is the first column of the statement, hence the 1 where the neighbouring
    // searches ask for column 2.
    Escolhe(*this, DBEdit8,
            Pesquisa({QStringLiteral("SELECT /*PRG #4050*/ ID_ESPECIE_COBRANCA \"Código\","
                                     " DESCRICAO \"Descrição\""),
                      QStringLiteral("  FROM ORLEX_FIN.ESPECIE_COBRANCA"),
                      QStringLiteral(" WHERE UPPER(DESCRICAO) LIKE :WordSearch"),
                      QStringLiteral(" ORDER BY DESCRICAO")},
                     1, true),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit8Exit);
}

// When the bank field gains the focus, its enter handler notes the old bank. DBEdit27Exit, run by
// Escolhe, compares the chosen bank with it and proposes the default account if they differ.
void TF_Titulo_Receber_Novo_Detalhe::b_bancoClick(TObject *)
{
    Foca(DBEdit27);
    Escolhe(*this, DBEdit27,
            Pesquisa({QStringLiteral("SELECT /*PRG #4050*/ NOME \"Nome\", CODIGO_BANCO \"Código\""),
                      QStringLiteral("  FROM ORLEX_FIN.BANCO"),
                      QStringLiteral(" WHERE UPPER(NOME) LIKE :WordSearch"),
                      QStringLiteral(" ORDER BY NOME")},
                     2, true),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit27Exit);
}

void TF_Titulo_Receber_Novo_Detalhe::b_indiceClick(TObject *)
{
    Foca(E_Moeda);
    Escolhe(
        *this, E_Moeda,
        Pesquisa({QStringLiteral("SELECT /*PRG #4050*/ DESCRICAO \"Descricao\","
                                 " CODIGO_INDICE \"Código\""),
                  QStringLiteral("  FROM ORLEX_FIN.INDICE"), QStringLiteral(" ORDER BY DESCRICAO")},
                 2, false),
        &TF_Titulo_Receber_Novo_Detalhe::E_MoedaExit);
}

// ---- Leaving the code fields --------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::DBEdit11Exit(TObject *)
{
    // The name column is written only in edit or insert mode. An emptied code gives a Null name,
    // so code and name are cleared together.
    if (!Editando())
        return;
    TField *f = MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"));
    MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA_ORIGEM"))
        ->SetAsVariant(
            Descricao(f->Value(), "ORLEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA"));
}

// The company's name, and its parameters: a company that asks for a cost object shows the
// cost-object field for the rest of the showing.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit30Exit(TObject *)
{
    // Creates Q_Parametro if the header has not been bound yet. The parameters are read even when
    // the title is only consulted, since they decide what is visible; only the name depends on
    // editing.
    LigaCabecalho();
    const QVariant empresa = MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    if (Editando())
        MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))
            ->SetAsVariant(
                Descricao(empresa, "ORLEX_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA"));
    Q_Parametro->Close();
    Q_Parametro->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    Q_Parametro->Open();
    if (!Q_Parametro->IsEmpty() &&
        Q_Parametro->FieldByName(QStringLiteral("OBRIGATORIO_OBJETO_CUSTO"))->AsInteger() == 1)
        for (TControl *c : std::initializer_list<TControl *>{DBEdit15, L_ObjetoCusto,
                                                             b_objeto_custo, E_NomeObjetoCusto})
            c->SetVisible(true);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit12Exit(TObject *)
{
    if (!Editando())
        return;
    MainTable->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO"))
        ->SetAsVariant(Descricao(MainTable->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->Value(),
                                 "ORLEX_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE"));
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit(TObject *)
{
    // An empty customer is not an error at this point; it is skipped without touching the name.
    if (DBEdit2->Text().trimmed().isEmpty() || !Editando())
        return;
    const QVariant cliente = MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE"))
        ->SetAsVariant(Descricao(cliente, "ORLEX_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE"));
    if (!ParceiroAtivo("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE", cliente))
        Recusa(DBEdit2,
               QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o "
                              "Cadastro de Entidades! "),
               mtError);
    E_CNPJCliente->SetText(
        Descricao(cliente, "ORLEX_FIN.CLIENTE", "CGC", "CODIGO_CLIENTE").toString());
    // The transferor defaults to the customer only when it is null or 0. With customer 40 and no
    // transferor, 40 is put in both; if the customer is then changed to 41, the transferor stays
    // 40, as it might have been chosen on purpose. Being after the refusal, this runs only for an
    // accepted customer.
    TField *cedente = MainTable->FieldByName(QStringLiteral("CODIGO_CEDENTE"));
    if (cedente->IsNull() || cedente->AsFloat() == 0) {
        cedente->SetAsVariant(cliente);
        edtCedenteExit(edtCedente);
    }
}

// The transferor's name goes beside it (the list's row carries no column for it).
void TF_Titulo_Receber_Novo_Detalhe::edtCedenteExit(TObject *)
{
    if (edtCedente->Text().trimmed().isEmpty() || !Editando())
        return;
    const QVariant cedente = MainTable->FieldByName(QStringLiteral("CODIGO_CEDENTE"))->Value();
    const QVariant nome = Descricao(cedente, "ORLEX_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE");
    E_NomeCedente->SetText(nome.toString());
    // FindField returns null where FieldByName would fail, so a dataset with or without this
    // column works.
    if (TField *f = MainTable->FindField(QStringLiteral("RAZAO_SOCIAL_CEDENTE")))
        f->SetAsVariant(nome);
    if (!ParceiroAtivo("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE", cedente))
        Recusa(edtCedente,
               QStringLiteral("Atenção! Esse Cedente encontra-se inativado no Sistema. Verificar o "
                              "Cadastro de Entidades! "),
               mtError);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit14Exit(TObject *)
{
    if (!Editando())
        return;
    const QVariant emitente =
        MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE_EMITENTE"))->Value();
    MainTable->FieldByName(QStringLiteral("EMITENTE"))
        ->SetAsVariant(Descricao(emitente, "ORLEX_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE"));
    // The issuer is optional: an emptied code has just cleared the name above and passes without a
    // check.
    if (!Vazio(emitente) && !ParceiroAtivo("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE", emitente))
        Recusa(DBEdit14,
               QStringLiteral("Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar "
                              "o Cadastro de Entidades! "),
               mtError);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit16Exit(TObject *)
{
    if (!Editando())
        return;
    const QVariant agente = MainTable->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value();
    MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE"))
        ->SetAsVariant(
            Descricao(agente, "ORLEX_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE"));
    // As with the issuer, an empty agent is accepted; only a filled code is checked.
    if (!Vazio(agente) && !ParceiroAtivo("ORLEX_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", agente))
        Recusa(DBEdit16,
               QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o "
                              "Cadastro de Entidades! "),
               mtError);
}

// The commitment (a ledger account with a unified chart): its description, then whether it may
// be used; a code without a row reads as 0 everywhere and is refused as deactivated.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit3Exit(TObject *)
{
    // The showing also runs this for the stored commitment. Outside edit or insert mode it does
    // nothing, so consulting a title with a deactivated commitment brings up no message.
    if (!Editando() || DBEdit3->Text().trimmed().isEmpty())
        return;
    const QVariant empenho = MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value();
    MainTable->FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
        ->SetAsVariant(Descricao(empenho, "ORLEX_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO"));
    const QString codigo = DBEdit3->Text().trimmed();
    if (plano_contas_unificado == 1) {
        // The cost object is adapted to the account before the account is checked, so it has
        // already followed the new code when one of the refusals below aborts.
        verifica_conta_contabil(empenho);
        QStringList sql = {
            QStringLiteral("SELECT /*PRG #4050*/ CASE WHEN EXISTS (SELECT 1 FROM"
                           " ORLEX_FIS.CONTA_CONTABIL FI"),
            QStringLiteral("         WHERE FI.CODIGO_EMPRESA = CC.CODIGO_EMPRESA"
                           " AND FI.CONTA_PAI = CC.CONTA) THEN 1 ELSE 0 END POSSUI_FILHOS,"),
            QStringLiteral("       E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO"),
            QStringLiteral("  FROM ORLEX_GER.EMPENHO E"),
            QStringLiteral("  JOIN ORLEX_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO"),
            QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO")};
        sql << GrupoEmpresa(QStringLiteral("CC"), QStringLiteral("CODIGO_EMPRESA"));
        auto q = NovaConsulta(sql);
        q->ParamByName(QStringLiteral("CODIGO_EMPENHO"))->SetValue(empenho);
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
        q->Open();
        const bool linha = !q->IsEmpty();
        // The order decides which message appears: first an account with children, then one
        // without a row or deactivated, then one not meant for financial use. An account outside
        // the company group also gives no row and is reported as deactivated. The last test may
        // read the row because Recusa does not return.
        if (linha && q->FieldByName(QStringLiteral("POSSUI_FILHOS"))->AsInteger() == 1)
            Recusa(DBEdit3,
                   QStringLiteral("Não pode haver lançamentos para conta ") + codigo +
                       QStringLiteral(" porque ela não é do Ultimo Nível"),
                   mtWarning);
        if (!linha || q->FieldByName(QStringLiteral("ATIVO"))->AsInteger() == 0)
            Recusa(DBEdit3, QStringLiteral("Conta Contábil Desativada!!"), mtWarning);
        if (q->FieldByName(QStringLiteral("TIPO_EMPENHO_FINANCEIRO"))->AsInteger() == 0)
            Recusa(DBEdit3, QStringLiteral("Conta Contábil não ativada para Financeiro!!"),
                   mtWarning);
        return;
    }
    auto q = NovaConsulta({QStringLiteral("SELECT ATIVO, TIPO_EMPENHO_FINANCEIRO"),
                           QStringLiteral("  FROM ORLEX_GER.EMPENHO"),
                           QStringLiteral(" WHERE CODIGO_EMPENHO = :CODIGO_EMPENHO")});
    q->ParamByName(QStringLiteral("CODIGO_EMPENHO"))->SetValue(empenho);
    q->Open();
    // The fields are read by position: 0 is ATIVO and 1 is TIPO_EMPENHO_FINANCEIRO, so the order
    // of the SELECT above matters.
    if (q->IsEmpty() || q->Fields(0)->AsInteger() == 0)
        Recusa(DBEdit3, QStringLiteral("Empenho Desativado!!"), mtWarning);
    if (q->Fields(1)->AsInteger() == 0)
        Recusa(DBEdit3, QStringLiteral("Empenho não ativado para Financeiro!!"), mtWarning);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit15Exit(TObject *)
{
    if (!Editando() || DBEdit15->Text().trimmed().isEmpty())
        return;
    const QVariant objeto = MainTable->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value();
    const QVariant nome =
        Descricao(objeto, "ORLEX_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO");
    E_NomeObjetoCusto->SetText(nome.toString());
    if (TField *f = MainTable->FindField(QStringLiteral("DESCRICAO_OBJETO_CUSTO")))
        f->SetAsVariant(nome);
    // A null flag or an unknown code converts to 0 and is refused in the same way as a deactivated
    // object.
    if (Descricao(objeto, "ORLEX_GER.OBJETO_CUSTO", "ATIVO", "CODIGO_OBJETO_CUSTO").toInt() == 0)
        Recusa(DBEdit15, QStringLiteral("Objeto de Custo Desativado!!"), mtWarning);
}

// The collection species: on a "Diversos" title a bank-collection species ("CO") fixes the
// bank and keeps its interest and fine percentages for the value; the account is emptied.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit8Exit(TObject *)
{
    if (!Editando())
        return;
    const QVariant especie = MainTable->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value();
    MainTable->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))
        ->SetAsVariant(Vazio(especie) ? QVariant(QStringLiteral("< Todos >"))
                                      : Descricao(especie, "ORLEX_FIN.ESPECIE_COBRANCA",
                                                  "DESCRICAO", "ID_ESPECIE_COBRANCA"));
    // For other origins the species does not dictate anything: bank, interest and fine are opened,
    // and the kept percentages are not looked at, because E_ValorExit stops early for these
    // origins.
    if (RG_Origem->ItemIndex() != 0) {
        Habilita(DBEdit27, b_banco, true);
        Escrevivel(E_MoraDiaria, true);
        Escrevivel(E_Multa, true);
    } else {
        auto q = NovaConsulta({QStringLiteral("SELECT TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA,"
                                              " MULTA"),
                               QStringLiteral("  FROM ORLEX_FIN.ESPECIE_COBRANCA"),
                               QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID")});
        q->ParamByName(QStringLiteral("ID"))->SetValue(especie);
        q->Open();
        // The old account is removed before the bank changes. The order is essential: DBEdit27Exit
        // below may propose the default account of the new bank, which a later clearing would wipe
        // out.
        LimpaContaCorrente();
        if (q->IsEmpty() || q->FieldByName(QStringLiteral("TIPO"))->AsString() != u"CO") {
            // Without a bank-collection species the percentages are reset to 0. E_ValorExit takes
            // 0 as "not given by the species" and keeps interest and fine open for typing.
            Habilita(DBEdit27, b_banco, true);
            mora = 0;
            multa = 0;
            E_MoraDiaria->SetEnabled(true);
            Escrevivel(E_MoraDiaria, true);
            E_Multa->SetEnabled(true);
            Escrevivel(E_Multa, true);
        } else {
            MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))
                ->SetAsVariant(q->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
            // Exit comes before enter on purpose. The exit compares the species' bank with the one
            // noted earlier and can propose its account; the enter then notes the new bank, so the
            // next leave does not see a change again.
            DBEdit27Exit(DBEdit27);
            DBEdit27Enter(DBEdit27);
            DBEdit27->SetEnabled(false);
            DBEdit27->SetColor(clBtnFace);
            b_banco->SetEnabled(false);
            // Only remembered here. E_ValorExit turns them into the title's interest and fine when
            // the user leaves the value.
            mora = q->FieldByName(QStringLiteral("PERCENTUAL_MORA_DIARIA"))->AsFloat();
            multa = q->FieldByName(QStringLiteral("MULTA"))->AsFloat();
        }
    }
    PageControl1Change(PageControl1);
}

// ---- Ledger account ------------------------------------------------------------------------

// The cost object follows the ledger account: one linked object with a cost centre is fixed,
// a cost centre with several lets the user choose, an account without one has none.
void TF_Titulo_Receber_Novo_Detalhe::verifica_conta_contabil(const QVariant &codigo_empenho)
{
    LigaCabecalho();
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName(QStringLiteral("CODIGO_EMPENHO"))->SetValue(codigo_empenho);
    Q_ContaContabil->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    Q_ContaContabil->Open();
    // Moves a browsing dataset into edit mode so that the cost object can be written. Consulting
    // mode and a read-only table are left alone, and escreve below then keeps the writes from
    // happening.
    if (MainTable->State() == dsBrowse && !ModoConsulta && !MainTable->ReadOnly())
        MainTable->Edit();
    const bool escreve = Editando();
    // Both counts are 0 when no account matches the commitment, which leads to the last branch:
    // the cost object is emptied and locked.
    const int centro =
        Q_ContaContabil->IsEmpty()
            ? 0
            : Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO"))->AsInteger();
    const int objetos =
        Q_ContaContabil->IsEmpty()
            ? 0
            : Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger();
    TField *objeto = MainTable->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    TField *descricao = MainTable->FindField(QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
    // With a cost centre and 1 object, that object is filled in and locked. With a cost centre and
    // 3 objects, or none, the field is opened. Without a cost centre the field is emptied and
    // locked, however many objects are linked.
    if (centro == 1 && objetos == 1) {
        if (escreve) {
            objeto->SetAsVariant(
                Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value());
            const QVariant nome =
                Q_ContaContabil->FieldByName(QStringLiteral("DESCRICAO"))->Value();
            E_NomeObjetoCusto->SetText(nome.toString());
            if (descricao)
                descricao->SetAsVariant(nome);
        }
        Campo(DBEdit15, b_objeto_custo, false);
    } else if (centro != 0) {
        Campo(DBEdit15, b_objeto_custo, true);
    } else {
        if (escreve) {
            objeto->Clear();
            E_NomeObjetoCusto->SetText(QString());
            if (descricao)
                descricao->Clear();
        }
        Campo(DBEdit15, b_objeto_custo, false);
    }
}

// ---- Bank and current account -------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::LimpaContaCorrente()
{
    // Key, number and name are cleared together so that none of them describes another account.
    // The caller must have the dataset in edit or insert mode; this does not test it.
    for (const char *c : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"})
        MainTable->FieldByName(QLatin1String(c))->Clear();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Enter(TObject *)
{
    // An empty bank is noted as 0.0, so going from no bank to bank 7 compares 0 with 7 and counts
    // as a change, while leaving it empty does not.
    const QVariant banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
    OldCodBanco = Vazio(banco) ? QVariant(0.0) : banco;
}

// The bank's name; with the account on the header, a changed bank proposes its default account
// (of the title's company group when the local company is used).
void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Exit(TObject *)
{
    const QVariant banco = MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
    // Noted before the early return, so it is current even when the bank is empty or the title is
    // not being edited.
    NewCodBanco = Vazio(banco) ? QVariant(0.0) : banco;
    if (!Editando() || Vazio(banco))
        return;
    MainTable->FieldByName(QStringLiteral("NOME_BANCO"))
        ->SetAsVariant(Descricao(banco, "ORLEX_FIN.BANCO", "NOME", "CODIGO_BANCO"));
    // An unchanged bank keeps its account, which may be one the user chose in place of the
    // default.
    if (ConfigInt("CONTA_CORRENTE_TITULO_RECEBER") != 1 || MesmoCodigo(NewCodBanco, OldCodBanco))
        return;
    QStringList sql = {
        QStringLiteral("SELECT /*PRG #4050*/ CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA"),
        QStringLiteral("  FROM ORLEX_FIN.BANCO B"),
        QStringLiteral("  JOIN ORLEX_FIN.CONTA_CORRENTE CC"
                       " ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral(" WHERE B.CODIGO_BANCO = :CODIGO_BANCO")};
    // The group clause and its parameter depend on the same switch and must be added or left out
    // together.
    if (nUtilizaEmpresaLocal == 1)
        sql << GrupoEmpresa(QStringLiteral("CC"), QStringLiteral("CODIGO_EMPRESA"));
    auto q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("CODIGO_BANCO"))->SetValue(banco);
    if (nUtilizaEmpresaLocal == 1)
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    q->Open();
    // A bank without a default account leaves the account fields as they are. If they hold an
    // account of another bank, ValidaContaCorrente refuses it later.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("NUMERO_CONTA"))->IsNull())
        return;
    MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        ->SetAsVariant(q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value());
    MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))
        ->SetAsVariant(q->FieldByName(QStringLiteral("NUMERO_CONTA"))->Value());
    // number and key came together: leaving the number does not look it up again
    PesquisarConta = false;
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Change(TObject *)
{
    // Writing the number from code can arm the flag as well as typing. That is why the places that
    // set number and key together switch it off after their last write.
    if (Editando())
        PesquisarConta = true;
}

// A typed account number: the account of that number, or the search when several accounts of
// the bank share it; a failed look-up empties the account silently.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Exit(TObject *)
{
    if (!PesquisarConta)
        return;
    // Switched off before anything else, so leaving the field again does not repeat the look-up,
    // the message or the search until the number changes once more.
    PesquisarConta = false;
    if (!Editando())
        return;
    TField *numero = MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"));
    TField *chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"));
    TField *nome = MainTable->FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"));
    // An emptied number takes key and name with it, so the title does not keep an account the user
    // no longer sees.
    if (numero->AsString().trimmed().isEmpty()) {
        chave->Clear();
        nome->Clear();
        return;
    }
    try {
        // The number is compared as text on the database side, so typed letters simply match
        // nothing instead of causing a conversion error.
        const QString texto = numero->AsString().trimmed();
        QStringList sql = {QStringLiteral("SELECT /*PRG #4050*/ COUNT(*)"),
                           QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE CC"),
                           QStringLiteral("  JOIN ORLEX_FIN.AGENCIA A"
                                          " ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
                           QStringLiteral(" WHERE A.CODIGO_BANCO = :CODIGO_BANCO"),
                           QStringLiteral("   AND TO_CHAR(CC.NUMERO_CONTA) = :NUMERO_CONTA")};
        std::vector<std::pair<QString, QVariant>> params = {
            {QStringLiteral("CODIGO_BANCO"),
             MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value()},
            {QStringLiteral("NUMERO_CONTA"), texto}};
        if (nUtilizaEmpresaLocal == 1) {
            sql << GrupoEmpresa(QStringLiteral("CC"), QStringLiteral("CODIGO_EMPRESA"));
            params.emplace_back(
                QStringLiteral("CODIGO_EMPRESA"),
                MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value());
        }
        // Counts of 0 and 1 need no choice: the first account by key is taken, or the account is
        // emptied when none has the number. Whether it belongs to the title's bank is checked in
        // ValidaContaCorrente. From 2 on, the user has to choose.
        if (ValorSql(sql, params).toDouble() < 2) {
            auto q = NovaConsulta({QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE, NOME"),
                                   QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE"),
                                   QStringLiteral(" WHERE TO_CHAR(NUMERO_CONTA) = :NUMERO_CONTA"),
                                   QStringLiteral(" ORDER BY SEQUENCIAL_CONTA_CORRENTE")});
            q->ParamByName(QStringLiteral("NUMERO_CONTA"))->SetAsString(texto);
            q->Open();
            chave->SetAsVariant(q->IsEmpty() ? QVariant() : q->Fields(0)->Value());
            nome->SetAsVariant(q->IsEmpty() ? QVariant() : q->Fields(1)->Value());
            return;
        }
        MessageDlg(QStringLiteral("Existem várias contas correntes com o número informado..") +
                       QChar(u'\r') +
                       QStringLiteral(" Informe a conta corrente desejada na pesquisa a seguir!"),
                   mtWarning, {mbOK}, 0);
        // Column 5 of that search is the account's key, the only value that tells accounts with
        // the same number apart. Cancelling clears the number too, as it alone would not say which
        // account is meant.
        const QVariant escolhida = pesquisaContaCorrente(QStringLiteral("5"));
        chave->SetAsVariant(escolhida);
        if (escolhida.isNull()) {
            numero->Clear();
            nome->Clear();
        } else {
            nome->SetAsVariant(Descricao(escolhida, "ORLEX_FIN.CONTA_CORRENTE", "NOME",
                                         "SEQUENCIAL_CONTA_CORRENTE"));
        }
    } catch (const EAbort &) {
        // This handler stands before the general one so that a silent abort passes through to the
        // caller and is not treated as a failed look-up.
        throw;
    } catch (const std::exception &) {
        LimpaContaCorrente();
    }
}

// The accounts of the title's bank by name (of the local company's group when the local
// company is used); the chosen row's column (1-based), Null when cancelled.
QVariant TF_Titulo_Receber_Novo_Detalhe::pesquisaContaCorrente(const QString &colunaRetorno)
{
    QStringList sql = {
        QStringLiteral(
            "SELECT /*PRG #4050*/ TO_CHAR(CC.NUMERO_CONTA) \"Conta\", CC.NOME \"Nome\","),
        QStringLiteral(
            "       B.NOME \"Banco\", A.NOME \"Agência\", CC.SEQUENCIAL_CONTA_CORRENTE \"ID\""),
        QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE CC"),
        QStringLiteral(
            "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
        QStringLiteral(" WHERE A.CODIGO_BANCO = :CODIGO_BANCO"),
        QStringLiteral("   AND UPPER(CC.NOME) LIKE :WordSearch")};
    std::vector<std::pair<QString, QVariant>> params = {
        {QStringLiteral("CODIGO_BANCO"),
         MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value()}};
    // The company clause and its parameter are added together. The group is that of the local
    // company, as in the count of DBEdit17Exit, so the search offers the same accounts that were
    // counted.
    if (nUtilizaEmpresaLocal == 1) {
        sql << GrupoEmpresa(QStringLiteral("CC"), QStringLiteral("CODIGO_EMPRESA"));
        params.emplace_back(
            QStringLiteral("CODIGO_EMPRESA"),
            MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value());
    }
    sql << QStringLiteral(" ORDER BY CC.NOME");
    bool ok = false;
    // A column text that is not a positive number falls back to 5, the account's key: "2" returns
    // the name, while "0" and "x" return the key.
    const int coluna = colunaRetorno.toInt(&ok);
    return Pesquisa(sql, ok && coluna > 0 ? coluna : 5, true, params);
}

void TF_Titulo_Receber_Novo_Detalhe::b_conta_correnteClick(TObject *)
{
    Foca(DBEdit17);
    const QVariant chave = pesquisaContaCorrente(QStringLiteral("5"));
    if (chave.isNull() || ModoConsulta)
        return;
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    // Key, number and name are all derived from the chosen key, so they agree even when several
    // accounts share a number.
    MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetAsVariant(chave);
    MainTable->FieldByName(QStringLiteral("NUMERO_CONTA"))
        ->SetAsVariant(Descricao(chave, "ORLEX_FIN.CONTA_CORRENTE", "NUMERO_CONTA",
                                 "SEQUENCIAL_CONTA_CORRENTE"));
    MainTable->FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))
        ->SetAsVariant(
            Descricao(chave, "ORLEX_FIN.CONTA_CORRENTE", "NOME", "SEQUENCIAL_CONTA_CORRENTE"));
    // Reset after the writes above, which may have armed it. Otherwise leaving the field would
    // look the number up again and, for a shared number, ask the user a second time.
    PesquisarConta = false;
}

bool TF_Titulo_Receber_Novo_Detalhe::BuscarDadosConta(const QVariant &sequencial_conta_corrente)
{
    // Returns true only when the account exists together with its branch and bank, since both are
    // inner joins. The account's name is the one thing written, and only in edit or insert mode;
    // the result does not depend on that.
    if (Vazio(sequencial_conta_corrente))
        return false;
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4050*/ CC.NOME, B.CODIGO_BANCO, B.NOME NOME_BANCO,"),
         QStringLiteral("       A.CODIGO_AGENCIA, A.NOME NOME_AGENCIA"),
         QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE CC"),
         QStringLiteral(
             "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
         QStringLiteral("  JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
         QStringLiteral(" WHERE CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL")});
    q->ParamByName(QStringLiteral("SEQUENCIAL"))->SetValue(sequencial_conta_corrente);
    q->Open();
    if (q->IsEmpty())
        return false;
    if (Editando())
        MainTable->FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))
            ->SetAsVariant(q->FieldByName(QStringLiteral("NOME"))->Value());
    return true;
}

// The account check before the title is posted: the account must belong to the title's bank
// (and to its local company when that is used); an account of a bank that collects through a
// correspondent moves the title onto the correspondent's account; an inactive account chosen
// for a title at a correspondent is refused. A refusal empties the account, puts the focus on
// its number and abandons the save silently. Bank and account key last accepted are kept, so
// an unchanged pair is not read again.
void TF_Titulo_Receber_Novo_Detalhe::ValidaContaCorrente()
{
    auto campo = [this](const char *nome) { return MainTable->FieldByName(QLatin1String(nome)); };
    // Taken before the checks and compared with the pair accepted last. Both are compared, because
    // the same account under a different bank has to be checked again.
    new_banco = campo("CODIGO_BANCO")->Value();
    new_conta = campo("SEQUENCIAL_CONTA_CORRENTE")->Value();
    // The dataset is put into edit mode before a field is cleared, since a browsing one cannot be
    // written. The flag is armed so that leaving the number looks it up again even if the user
    // does not alter it. Abort ends the whole check, so the code after a recusa call sees only
    // accepted data.
    auto recusa = [&](const QString &mensagem, TMsgDlgType tipo, bool limpaNome) {
        PesquisarConta = true;
        MessageDlg(mensagem, tipo, {mbOK}, 0);
        if (MainTable->State() == dsBrowse)
            MainTable->Edit();
        campo("SEQUENCIAL_CONTA_CORRENTE")->Clear();
        if (limpaNome)
            campo("NOME_CONTA_CORRENTE")->Clear();
        Foca(DBEdit17);
        Abort();
    };
    // A title with a settlement date is not checked and its account is left as it is.
    if (campo("DATA_BAIXA")->IsNull()) {
        const bool temNumero = !campo("NUMERO_CONTA")->AsString().trimmed().isEmpty();
        if (temNumero &&
            (!MesmoCodigo(new_conta, old_conta) || !MesmoCodigo(new_banco, old_banco))) {
            // The row is searched by key and bank at once, so an unknown account and one of
            // another bank both give no row and share a message. The correspondent's account and
            // branch are outer-joined, because an ordinary account has none.
            auto q = NovaConsulta(
                {QStringLiteral("SELECT /*PRG #4050*/ CC.NOME, CC.SEQUENCIAL_CONTA_CORRENTE,"
                                " CC.NUMERO_CONTA, A.CODIGO_BANCO, CC.CODIGO_EMPRESA,"),
                 QStringLiteral("       NVL(B.BANCO_CORRESPONDENTE, 0) BANCO_CORRESPONDENTE,"
                                " NVL(CC.SEQ_CONTA_CORRESPONDENTE, 0) SEQ_CONTA_CORRESPONDENTE,"),
                 QStringLiteral("       CR.NUMERO_CONTA NUMERO_CONTA_CORRES, AR.CODIGO_BANCO"
                                " BANCO_CORRES"),
                 QStringLiteral("  FROM ORLEX_FIN.CONTA_CORRENTE CC"),
                 QStringLiteral(
                     "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
                 QStringLiteral("  JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
                 QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CR"
                                " ON CR.SEQUENCIAL_CONTA_CORRENTE = CC.SEQ_CONTA_CORRESPONDENTE"),
                 QStringLiteral("  LEFT JOIN ORLEX_FIN.AGENCIA AR ON AR.SEQUENCIAL_AGENCIA = "
                                "CR.SEQUENCIAL_AGENCIA"),
                 QStringLiteral(" WHERE CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL"),
                 QStringLiteral("   AND A.CODIGO_BANCO = :CODIGO_BANCO")});
            q->ParamByName(QStringLiteral("SEQUENCIAL"))->SetValue(new_conta);
            q->ParamByName(QStringLiteral("CODIGO_BANCO"))->SetValue(new_banco);
            q->Open();
            if (q->IsEmpty())
                recusa(
                    QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!"),
                    mtError, true);
            // The comparison is with the local company itself and not with its group, so it is
            // stricter than the account search, which also lists accounts of companies that have
            // it as a branch.
            if (nUtilizaEmpresaLocal == 1 &&
                !MesmoCodigo(campo("CODIGO_EMPRESA_LOCAL")->Value(),
                             q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()))
                recusa(QStringLiteral("A Conta Corrente informada pertence a outra empresa. Por "
                                      "favor verifique!"),
                       mtError, true);
            if (MainTable->State() == dsBrowse)
                MainTable->Edit();
            campo("NOME_CONTA_CORRENTE")
                ->SetAsVariant(q->FieldByName(QStringLiteral("NOME"))->Value());
            // Both conditions are needed: the bank is marked as collecting through a correspondent
            // and this account names the correspondent's account. If either is absent the chosen
            // account is used directly.
            const bool correspondente =
                q->FieldByName(QStringLiteral("BANCO_CORRESPONDENTE"))->AsInteger() == 1 &&
                q->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))->AsFloat() != 0;
            if (correspondente) {
                const QVariant escolhidaChave =
                    q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value();
                const QVariant escolhidoBanco =
                    q->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
                const QVariant escolhidoNumero =
                    q->FieldByName(QStringLiteral("NUMERO_CONTA"))->Value();
                const QVariant numeroCorres =
                    q->FieldByName(QStringLiteral("NUMERO_CONTA_CORRES"))->Value();
                auto nomePorNumero = [](const QVariant &n) {
                    return ValorSql({QStringLiteral("SELECT NOME FROM ORLEX_FIN.CONTA_CORRENTE"),
                                     QStringLiteral(" WHERE NUMERO_CONTA = :NUMERO"),
                                     QStringLiteral(" ORDER BY SEQUENCIAL_CONTA_CORRENTE")},
                                    {{QStringLiteral("NUMERO"), n}});
                };
                // The two accounts change places. Say account key 30, number 555, at bank 7 points
                // to key 12, number 900, at bank 1. The title then gets key 12, bank 1 and number
                // 900, and its correspondent columns keep what was chosen: key 30, bank 7 and
                // number 555.
                campo("SEQUENCIAL_CONTA_CORRENTE")
                    ->SetAsVariant(
                        q->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))->Value());
                campo("CODIGO_BANCO")
                    ->SetAsVariant(q->FieldByName(QStringLiteral("BANCO_CORRES"))->Value());
                campo("NUMERO_CONTA")->SetAsVariant(numeroCorres);
                campo("NOME_CONTA_CORRENTE")->SetAsVariant(nomePorNumero(numeroCorres));
                campo("NOME_BANCO_CORRESPONDENTE")
                    ->SetAsVariant(
                        Descricao(escolhidoBanco, "ORLEX_FIN.BANCO", "NOME", "CODIGO_BANCO"));
                campo("NOME_CONTA_CORRES")->SetAsVariant(nomePorNumero(escolhidoNumero));
                campo("SEQ_CONTA_CORRESPONDENTE")->SetAsVariant(escolhidaChave);
                campo("BANCO_CORRESPONDENTE")->SetAsVariant(escolhidoBanco);
                campo("NUMERO_CONTA_CORRES")->SetAsVariant(escolhidoNumero);
                // Must follow the change of CODIGO_BANCO above, as the name is read for the bank
                // now in the column.
                campo("NOME_BANCO")
                    ->SetAsVariant(Descricao(campo("CODIGO_BANCO")->Value(), "ORLEX_FIN.BANCO",
                                             "NOME", "CODIGO_BANCO"));
            } else {
                campo("SEQUENCIAL_CONTA_CORRENTE")
                    ->SetAsVariant(
                        q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value());
                // Removes the link left by an account that did go through a correspondent, so the
                // title does not combine a direct account with old correspondent data.
                campo("SEQ_CONTA_CORRESPONDENTE")->Clear();
                campo("BANCO_CORRESPONDENTE")->Clear();
            }
        } else if (!MesmoCodigo(new_conta, old_conta) &&
                   !Vazio(campo("BANCO_CORRESPONDENTE")->Value()) && !Vazio(new_conta)) {
            // An account that is no longer active cannot collect the title.
            const QVariant ativa = Descricao(new_conta, "ORLEX_FIN.CONTA_CORRENTE", "ATIVA",
                                             "SEQUENCIAL_CONTA_CORRENTE");
            // An account without a value in ATIVA passes; only a value other than 1 is refused.
            // The name is kept in this case, while the key is emptied.
            if (!ativa.isNull() && ativa.toInt() != 1)
                recusa(QStringLiteral("Número da conta inválido! Verifique!"), mtWarning, false);
        }
        // Without a number the title has no account, so the correspondent's columns go as well.
        // Only filled columns are cleared, which leaves a title that never had an account
        // untouched.
        if (!temNumero)
            for (const char *c :
                 {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "NOME_BANCO_CORRESPONDENTE",
                  "NOME_CONTA_CORRES", "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE",
                  "NUMERO_CONTA_CORRES"})
                if (!campo(c)->IsNull())
                    campo(c)->Clear();
    }
    // Reached only when nothing was refused. The pair is read again from the columns because a
    // correspondent may have replaced it, so the next save compares with what the title really
    // holds.
    old_banco = campo("CODIGO_BANCO")->Value();
    old_conta = campo("SEQUENCIAL_CONTA_CORRENTE")->Value();
}

// ---- Values, currency, discount, profit and loss ------------------------------------------

double TF_Titulo_Receber_Novo_Detalhe::CotacaoIndiceHoje(const QVariant &indice)
{
    // Uses the database's date, not the workstation's. An index without a rate today gives 0, and
    // values multiplied by it become 0 too.
    const QVariant v = ValorSql({QStringLiteral("SELECT ORLEX_FIN.VALOR_INDICE(:CODIGO_INDICE,"
                                                " TRUNC(SYSDATE)) FROM DUAL")},
                                {{QStringLiteral("CODIGO_INDICE"), indice}});
    return v.isNull() ? 0.0 : v.toDouble();
}

QString TF_Titulo_Receber_Novo_Detalhe::PegaCifraIndice(const QVariant &indice)
{
    return Descricao(indice, "ORLEX_FIN.INDICE", "CIFRA", "CODIGO_INDICE").toString();
}

// The value: a new title gets its converted, updated (and, in a foreign index, open) values and
// the exchange rates; a "Diversos" title with a bank-collection species gets the species'
// interest and fine.
void TF_Titulo_Receber_Novo_Detalhe::E_ValorExit(TObject *)
{
    auto campo = [this](const char *nome) { return MainTable->FieldByName(QLatin1String(nome)); };
    const QVariant indice = campo("CODIGO_INDICE")->Value();
    const double valor = campo("VALOR")->AsFloat();
    if (Inserindo()) {
        const double cotacao = CotacaoIndiceHoje(indice);
        // With value 100, an index other than 1 and a rate of 5.2, the open value becomes 520 and
        // VALOR_TOTAL_CONVERTIDO keeps the 100 in the index's own units. For index 1 these two
        // columns are not written; converted and updated values are set in either case.
        if (indice.toDouble() != 1) {
            campo("VALOR_ABERTO")->SetAsFloat(valor * cotacao);
            campo("VALOR_TOTAL_CONVERTIDO")->SetAsFloat(valor);
        }
        campo("VALOR_CONVERTIDO")->SetAsFloat(valor * cotacao);
        campo("VALOR_ATUALIZADO")->SetAsFloat(valor * cotacao);
        // the index's rate at the issue date, and the day before's
        QVariant doDia, ontem;
        if (!campo("DATA_EMISSAO")->IsNull()) {
            auto q =
                NovaConsulta({QStringLiteral("SELECT ORLEX_FIN.VALOR_INDICE(:I, :HOJE),"
                                             " ORLEX_FIN.VALOR_INDICE(:I, :ONTEM) FROM DUAL")});
            // The time of day is cut off so that the rate is asked for whole days: 45000.75
            // becomes 45000, and the day before is 44999.
            const TDateTime emissao = std::floor(campo("DATA_EMISSAO")->AsDateTime());
            q->ParamByName(QStringLiteral("I"))->SetValue(indice);
            q->ParamByName(QStringLiteral("HOJE"))->SetAsDateTime(emissao);
            q->ParamByName(QStringLiteral("ONTEM"))->SetAsDateTime(emissao - 1);
            q->Open();
            doDia = q->Fields(0)->Value();
            ontem = q->Fields(1)->Value();
        }
        const QVariant faturamento = campo("VALOR_CAMBIO_FATURAMENTO")->Value();
        // A billing title with its own billing rate uses that one. In other cases the rate of the
        // issue date applies, which stays empty when no issue date has been typed.
        campo("VALOR_CAMBIO")
            ->SetAsVariant(RG_Origem->Value() == u"F" && !faturamento.isNull() ? faturamento
                                                                               : doDia);
        // When the issue date has no rate, or a rate of 0, the previous day's is shown instead.
        campo("COTACAO_HOJE")->SetAsVariant(doDia.toDouble() != 0 ? doDia : ontem);
    }
    const bool estrangeira = !MesmoCodigo(indice, Config("MOEDA_NACIONAL"));
    PosicionaPaineisMoeda(estrangeira);
    if (estrangeira)
        if (auto *l = dynamic_cast<TLabel *>(FindComponent(QStringLiteral("L_MoedaEstrangeira"))))
            l->SetCaption(PegaCifraIndice(indice));
    // The rest concerns only the first origin item; for the others interest and fine are typed by
    // the user.
    if (RG_Origem->ItemIndex() != 0)
        return;
    const bool escreve = Editando();
    // mora is the figure kept by DBEdit8Exit. With value 2000 and mora 0.05 the daily interest is
    // 2000 * 0.05 / 100 = 1, whereas under METODO_C the 0.05 is stored as it is. The field is
    // locked because the species supplies the figure.
    if (mora != 0) {
        if (escreve)
            campo("MORA_DIARIA")
                ->SetAsFloat(ConfigTexto("CALCULO_MORA") != u"METODO_C" ? valor * mora / 100
                                                                        : mora);
        E_MoraDiaria->SetEnabled(false);
        E_MoraDiaria->SetColor(clBtnFace);
    } else {
        E_MoraDiaria->SetEnabled(true);
        E_MoraDiaria->SetColor(clWindow);
    }
    // The test runs the other way round from the interest: here METODO_C is the percentage. With
    // value 2000 and multa 2 it stores 40, and under any other setting it stores 2.
    if (multa != 0) {
        if (escreve)
            campo("MULTA")->SetAsFloat(
                ConfigTexto("CALCULO_MULTA") == u"METODO_C" ? valor * multa / 100 : multa);
        E_Multa->SetEnabled(false);
        E_Multa->SetColor(clBtnFace);
    } else {
        E_Multa->SetEnabled(true);
        E_Multa->SetColor(clWindow);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::E_MoedaExit(TObject *)
{
    const QVariant indice = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"))->Value();
    const bool estrangeira = !Vazio(indice) && !MesmoCodigo(indice, Config("MOEDA_NACIONAL"));
    MostraCifrasMoedaNacional();
    if (Editando()) {
        MainTable->FieldByName(QStringLiteral("DESCRICAO_INDICE"))
            ->SetAsVariant(Descricao(indice, "ORLEX_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE"));
        if (estrangeira) {
            // The quotation is a ready-made text of today's date and the rate with five decimals,
            // composed in the database. It is display text and cannot be calculated with.
            MainTable->FieldByName(QStringLiteral("COTACAO_DIA"))
                ->SetAsVariant(ValorSql(
                    {QStringLiteral("SELECT TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') || ' - R$ ' ||"),
                     QStringLiteral("       TO_CHAR(ORLEX_FIN.VALOR_INDICE(:CODIGO_INDICE,"
                                    " TRUNC(SYSDATE)), 'FM9999D00000')"),
                     QStringLiteral("  FROM DUAL")},
                    {{QStringLiteral("CODIGO_INDICE"), indice}}));
        }
        pCotacaoDia->SetVisible(estrangeira);
    }
    // The amounts take over the display format of VALOR, so a format set there applies to all of
    // them. Columns that the dataset does not have are skipped.
    const QString formato = MainTable->FieldByName(QStringLiteral("VALOR"))->DisplayFormat();
    for (const char *c : {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO",
                          "DESPESAS", "ABATIMENTO"})
        if (TField *f = MainTable->FindField(QLatin1String(c)))
            f->SetDisplayFormat(formato);
}

void TF_Titulo_Receber_Novo_Detalhe::E_VencimentoOriginalExit(TObject *)
{
    // The due date follows the original one only on a new title or after instalments were
    // generated. On other titles the two may differ legitimately, and leaving the field must not
    // overwrite the due date.
    if (!Inserindo() && !gerou_parcela)
        return;
    if (!Editando())
        return;
    MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))
        ->SetAsVariant(MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->Value());
    // The copied due date is closed for typing, so the focus is sent on to the currency.
    E_Vencimento->SetEnabled(false);
    Foca(E_Moeda);
}

void TF_Titulo_Receber_Novo_Detalhe::E_DescontoEnter(TObject *)
{
    // Unlocks the date as soon as the discount is entered, so the user can go straight from one to
    // the other. If no discount is typed, E_DescontoExit locks it again.
    Escrevivel(E_DataDesconto, true);
}

void TF_Titulo_Receber_Novo_Detalhe::E_DescontoExit(TObject *)
{
    TField *desconto = MainTable->FieldByName(QStringLiteral("DESCONTO"));
    // Stores 0 instead of leaving the discount null.
    if (Editando() && desconto->IsNull())
        desconto->SetAsFloat(0);
    AjustaDataDesconto();
}

// The discount date is typed only beside a discount; without one it is emptied and locked.
void TF_Titulo_Receber_Novo_Detalhe::AjustaDataDesconto()
{
    TField *desconto = MainTable->FieldByName(QStringLiteral("DESCONTO"));
    // With the discount field enabled, a discount other than 0 ends the method at once: the date
    // keeps its value and its state. A null or 0 discount empties the date. With the field
    // disabled by an instruction, the date is locked but its value is kept, whatever the discount.
    if (E_Desconto->Enabled()) {
        if (!desconto->IsNull() && desconto->AsFloat() != 0)
            return;
        TField *data = MainTable->FieldByName(QStringLiteral("DATA_DESCONTO"));
        if (Editando() && !data->IsNull())
            data->Clear();
    }
    E_DataDesconto->SetReadOnly(true);
    E_DataDesconto->SetColor(clMenu);
}

// The profit or loss in the chosen index: the stored title's open value at the index's rate of
// its stored due date.
void TF_Titulo_Receber_Novo_Detalhe::dblcIndiceLucroPerdaExit(TObject *)
{
    if (!Editando())
        return;
    // The calculation reads the stored row, so due date or value changes not yet saved do not
    // count. A title without a key has no stored row and is skipped.
    const QVariant titulo =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    if (Vazio(titulo))
        return;
    auto q = NovaConsulta(
        {QStringLiteral("SELECT /*PRG #4050*/ ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                        "T.SEQUENCIAL_TITULO_RECEBER) *"),
         QStringLiteral("       ORLEX_FIN.VALOR_INDICE(:CODIGO_INDICE, T.DATA_VENCIMENTO) VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL")});
    q->ParamByName(QStringLiteral("CODIGO_INDICE"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_INDICE_LUCRO_PERDA"))->Value());
    q->ParamByName(QStringLiteral("SEQUENCIAL"))->SetValue(titulo);
    q->Open();
    if (!q->IsEmpty())
        MainTable->FieldByName(QStringLiteral("VALOR_LUCRO_PERDA"))
            ->SetAsVariant(q->Fields(0)->Value());
}

// ---- The origin group ----------------------------------------------------------------------

// A change of the origin: the approval button, and the customer, commitment, issuer and bank
// that the new origin opens; a forecast has its customer emptied.
void TF_Titulo_Receber_Novo_Detalhe::RG_OrigemClick(TObject *)
{
    if (!MainTable || !MainTable->Active() || ModoConsulta)
        return;
    const QString origem = MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    // Without this test a click on the origin already set would reopen fields that the showing had
    // closed.
    if (origem == OrigemAplicada)
        return;
    OrigemAplicada = origem;
    AtualizaBotaoAprovacao();
    // Opened anew for any new origin, since the previous one may have locked them; the issuer is
    // decided separately below.
    Habilita(DBEdit2, b_cliente, true);
    Habilita(DBEdit3, b_empenho, true);
    Habilita(DBEdit27, b_banco, true);
    const bool faturamento = origem == u"F";
    if (faturamento || origem == u"P") {
        Habilita(DBEdit14, b_emitente, true);
        if (origem == u"P" && Editando()) {
            // Code and name are cleared in the dataset, while the CNPJ is a plain edit filled by
            // hand and has to be emptied on its own.
            MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Clear();
            MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE"))->Clear();
            E_CNPJCliente->SetText(QString());
        }
    } else {
        Habilita(DBEdit14, b_emitente, ConfigInt("UTILIZA_EMITENTE_TITULO") != 0);
    }
    L_DocumentoOrigem->SetVisible(faturamento);
    E_DocumentoOrigem->SetVisible(faturamento);
    // The account follows the bank in state and colour, so this has to stand after the bank has
    // been opened above.
    DBEdit17->SetEnabled(DBEdit27->Enabled());
    DBEdit17->SetColor(DBEdit27->Color());
    b_conta_corrente->SetEnabled(DBEdit17->Enabled());
}

// Called on showing and when the currency is left. The two symbols are of use only beside a
// foreign index; an empty index counts as national.
void TF_Titulo_Receber_Novo_Detalhe::MostraCifrasMoedaNacional()
{
    const QVariant indice = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"))->Value();
    const bool estrangeira = !Vazio(indice) && !MesmoCodigo(indice, Config("MOEDA_NACIONAL"));
    DBTextMoeda1->SetVisible(estrangeira);
    DBTextMoeda2->SetVisible(estrangeira);
}

void TF_Titulo_Receber_Novo_Detalhe::FormataValorConversao(TDataSet *DataSet)
{
    // Accepts a null dataset and one without VALOR, doing nothing in both cases. E_MoedaExit later
    // copies the format of the title's own VALOR column to the other amounts.
    if (TField *f = DataSet ? DataSet->FindField(QStringLiteral("VALOR")) : nullptr)
        f->SetDisplayFormat(QStringLiteral(",0.00"));
}
