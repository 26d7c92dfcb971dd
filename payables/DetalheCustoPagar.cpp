/*
 * Edits one cost line of a payable title in a modal form and saves it on OK. NovaLinha or
 * AlteraLinha fills Linha and OrigemLinha, then Edita looks up Empresa, puts the line in the
 * fields and shows the form. FormShow reads the chart-of-accounts mode, which decides whether the
 * code in DBEdit3 is checked as an empenho or as an accounting account. The exit handlers check
 * typed codes with the same SQL the search buttons open, so typing and picking obey one rule.
 * B_OKClick reads the fields back into Linha and hands it to GravaLinhaCustoPagar.
 */
#include "payables/DetalheCustoPagar.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

ORLEX_HANDLERS(TF_Titulo_Pagar_Detalhe_Custo, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(b_objetoClick), ORLEX_HANDLER(b_empenhoClick),
               ORLEX_HANDLER(btn_historicoClick), ORLEX_HANDLER(DBEdit2Exit), ORLEX_HANDLER(DBEdit3Exit),
               ORLEX_HANDLER(DBEdit4Exit))

namespace orlex::payables {

using orlex::frame::NovaConsulta;

namespace {

// Codes travel as doubles but go into the SQL text as whole numbers. Going through qint64 avoids
// exponent notation: 1234567 gives "1234567", where QString::number on the double would give
// "1.23457e+06".
QString NumeroSqlCustoPagar(double valor) { return QString::number(qint64(std::llround(valor))); }

// The company's accounts: its own, or those of a company that has it as a branch.
QString ContasDaEmpresaCustoPagar(const QString &alias, double empresa)
{
    const QString e = NumeroSqlCustoPagar(empresa);
    // The outer parentheses keep the OR from escaping the conditions a caller joins with AND. %2
    // occurs twice and one arg call fills both; the alias must be the one the enclosing query
    // gives CONTA_CONTABIL.
    return QStringLiteral("(%1.CODIGO_EMPRESA = %2 OR %1.CODIGO_EMPRESA IN (SELECT f.CODIGO_EMPRESA FROM "
                          "ORLEX_FIS.FILIAL f WHERE f.CODIGO_EMPRESA_FILIAL = %2))")
        .arg(alias, e);
}

double NumeroDoTextoCustoPagar(const QString &texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

// Lists the active cost objects linked to the employee whose USERNAME is the database user,
// description first and code second. ObjetoCustoPermitidoPagar relies on that column order and on
// the alias "Código", so both must change together.
QString SqlPesquisaObjetoCustoPagar(bool unificado, const ContaContabilEmpenhoPagar &conta, double empenho,
                                    double empresa)
{
    QString sql = QStringLiteral("SELECT %1 o.DESCRICAO \"Descrição\", o.CODIGO_OBJETO_CUSTO \"Código\""
                                 " FROM ORLEX_GER.OBJETO_CUSTO o"
                                 " WHERE o.ATIVO = 1 AND o.CODIGO_OBJETO_CUSTO IN (SELECT c.CODIGO_OBJETO_CUSTO"
                                 " FROM ORLEX_GER.OBJETO_CUSTO_FUNCIONARIO c, ORLEX_RH.FUNCIONARIO f"
                                 " WHERE f.CODIGO_FUNCIONARIO = c.CODIGO_FUNCIONARIO AND f.USERNAME = USER)")
                      .arg(unificado ? QStringLiteral("/*PRG# 4046*/") : QStringLiteral("/*PRG #4046*/"));
    // Without the unified chart the object must also be tied to the empenho in this company, and
    // conta is not read. With it, only an account whose PossuiObjetoCusto is above 1 narrows the
    // list: at 2 the object must be linked to the account, at 1 or 0 no account condition is
    // added. There empenho holds the account number and is compared with CONTA.
    if (!unificado)
        sql += QStringLiteral(" AND o.CODIGO_OBJETO_CUSTO IN (SELECT e.CODIGO_OBJETO_CUSTO FROM ORLEX_GER.EMPENHO_CONTA e"
                              " WHERE e.CODIGO_EMPENHO = %1 AND e.CODIGO_EMPRESA = %2)")
                   .arg(NumeroSqlCustoPagar(empenho), NumeroSqlCustoPagar(empresa));
    else if (conta.PossuiObjetoCusto > 1)
        sql += QStringLiteral(" AND o.CODIGO_OBJETO_CUSTO IN (SELECT x.CODIGO_OBJETO_CUSTO"
                              " FROM ORLEX_FIS.CONTA_CONTABIL_OBJETO_CUSTO x, ORLEX_FIS.CONTA_CONTABIL cc"
                              " WHERE x.CODIGO_CONTA_CONTABIL = cc.CODIGO_CONTA_CONTABIL"
                              " AND cc.CODIGO_CONTA_CONTABIL = %1 AND cc.CONTA = %2)")
                   .arg(NumeroSqlCustoPagar(conta.CodigoContaContabil), NumeroSqlCustoPagar(empenho));
    return sql;
}

// The text ends inside the WHERE clause because EmpenhoPermitidoPagar appends one more AND
// condition to it. An ORDER BY added here would break that query, and so would renaming the alias
// e.
QString SqlPesquisaEmpenhoPagar(bool unificado, double empresa)
{
    const QString base = QStringLiteral(" FROM ORLEX_GER.EMPENHO e JOIN ORLEX_GER.GRUPO_EMPENHO g"
                                        " ON g.CODIGO_GRUPO_EMPENHO = e.CODIGO_GRUPO_EMPENHO"
                                        " WHERE e.ATIVO = 1 AND e.TIPO_EMPENHO_FINANCEIRO = 1 AND g.TIPO IN ('D', 'I')");
    // In unified mode the code must match a CONTA of the company, or of one that has it as a
    // branch, for which POSSUI_FILHOS returns 0. The database user plays no part in this branch.
    if (unificado)
        return QStringLiteral("SELECT DISTINCT /*PRG #4046*/ e.DESCRICAO \"Descrição\", e.CODIGO_EMPENHO \"Conta Contábil\"") +
               base +
               QStringLiteral(" AND EXISTS (SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL c WHERE c.CONTA = e.CODIGO_EMPENHO"
                              " AND ") +
               ContasDaEmpresaCustoPagar(QStringLiteral("c"), empresa) +
               QStringLiteral(" AND ORLEX_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(c.CODIGO_CONTA_CONTABIL) = 0)");
    // Here the user does matter: some cost object of the empenho in this company must be linked to
    // the user's employee record. The arg call binds to the last literal alone, so a %1 placed in
    // the earlier pieces would stay unfilled.
    return QStringLiteral("SELECT DISTINCT /*PRG #4046*/ e.DESCRICAO \"Descrição\", e.CODIGO_EMPENHO \"Código Empenho\"") +
           base +
           QStringLiteral(" AND EXISTS (SELECT 1 FROM ORLEX_GER.EMPENHO_CONTA ec, ORLEX_GER.OBJETO_CUSTO_FUNCIONARIO oc,"
                          " ORLEX_RH.FUNCIONARIO f WHERE ec.CODIGO_EMPENHO = e.CODIGO_EMPENHO AND ec.CODIGO_EMPRESA = %1"
                          " AND oc.CODIGO_OBJETO_CUSTO = ec.CODIGO_OBJETO_CUSTO"
                          " AND f.CODIGO_FUNCIONARIO = oc.CODIGO_FUNCIONARIO AND f.USERNAME = USER)")
               .arg(NumeroSqlCustoPagar(empresa));
}

// Returns the object's description, or nullopt when the code is not in the search list. An empty
// description therefore still counts as permitted.
std::optional<QString> ObjetoCustoPermitidoPagar(bool unificado, const ContaContabilEmpenhoPagar &conta,
                                                  double objeto, double empenho, double empresa)
{
    // Wrapping the search SQL as a subquery lets the check filter on its quoted alias, which is
    // case-sensitive and must match to the letter.
    auto q = NovaConsulta({QStringLiteral("SELECT * FROM (") + SqlPesquisaObjetoCustoPagar(unificado, conta, empenho, empresa) +
                           QStringLiteral(") t WHERE t.\"Código\" = :objeto")});
    q->ParamByName(QStringLiteral("objeto"))->SetAsFloat(objeto);
    q->Open();
    if (q->Eof())
        return std::nullopt;
    return q->Fields(0)->AsString();
}

// Returns the label text when the search list contains the code, otherwise nullopt. Code 120
// described as "Energia" gives "(120) Energia".
std::optional<QString> EmpenhoPermitidoPagar(bool unificado, double empenho, double empresa)
{
    auto q = NovaConsulta({SqlPesquisaEmpenhoPagar(unificado, empresa) + QStringLiteral(" AND e.CODIGO_EMPENHO = :empenho")});
    q->ParamByName(QStringLiteral("empenho"))->SetAsFloat(empenho);
    q->Open();
    if (q->Eof())
        return std::nullopt;
    return u'(' + NumeroSqlCustoPagar(empenho) + QStringLiteral(") ") + q->Fields(0)->AsString().trimmed();
}

// The same CONTA may exist in the company itself and in a company that has it as a branch. The row
// with the lowest CODIGO_EMPRESA wins, and no match gives an empty text.
QString ContaDoEmpenhoPagar(double empenho, double empresa)
{
    auto q = NovaConsulta({QStringLiteral("SELECT c.CONTA, c.DESCRICAO FROM ORLEX_FIS.CONTA_CONTABIL c"),
                           QStringLiteral(" WHERE c.CONTA = :empenho AND ") + ContasDaEmpresaCustoPagar(QStringLiteral("c"), empresa),
                           QStringLiteral(" ORDER BY c.CODIGO_EMPRESA")});
    q->ParamByName(QStringLiteral("empenho"))->SetAsFloat(empenho);
    q->Open();
    if (q->Eof())
        return {};
    return q->Fields(0)->AsString() + QStringLiteral(" - ") + q->Fields(1)->AsString();
}

QString DescricaoHistoricoPagar(const QVariant &codigoHistorico)
{
    // A null or blank code means the line has no history, so the query is skipped instead of
    // looking up code 0.
    if (codigoHistorico.isNull() || codigoHistorico.toString().trimmed().isEmpty())
        return {};
    auto q = NovaConsulta({QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIS.HISTORICO WHERE CODIGO_HISTORICO = :codigo")});
    q->ParamByName(QStringLiteral("codigo"))->SetAsFloat(codigoHistorico.toDouble());
    q->Open();
    return q->Eof() ? QString() : q->Fields(0)->AsString();
}

} // namespace orlex::payables

using namespace orlex::payables;

namespace {

// Focus is requested only where it can be taken, since FormShow may have disabled the field on a
// line of origin 'A'.
void FocaCustoPagar(TWinControl *controle)
{
    if (controle->CanFocus())
        controle->SetFocus();
}

// Counterpart of NumeroDoTextoCustoPagar: 0 is shown as blank and blank is read as 0, so 45 goes
// to "45" and back, and an unset code never appears as "0".
QString TextoNumeroCustoPagar(double v) { return v == 0 ? QString() : QString::number(qint64(std::llround(v))); }

} // namespace

bool TF_Titulo_Pagar_Detalhe_Custo::NovaLinha(double sequencialTitulo)
{
    Linha = LinhaCustoPagar{};
    Linha.Titulo = sequencialTitulo;
    Linha.Valor = ValorPropostoCustoPagar(sequencialTitulo);
    // The origin lives outside Linha, so resetting Linha does not clear it. An 'A' left from an
    // earlier edit would lock the object and empenho fields of the new line.
    OrigemLinha.clear();
    return Edita();
}

// False means either that the row was not found or that the user cancelled; the caller cannot tell
// the two apart.
bool TF_Titulo_Pagar_Detalhe_Custo::AlteraLinha(double idCusto)
{
    // The line stores ID_HISTORICO while the form works with CODIGO_HISTORICO, hence the join. It
    // is a LEFT JOIN so that a line without history still loads. The columns are read by position
    // below, so the SELECT order matters.
    auto q = NovaConsulta({QStringLiteral("SELECT /*PRG #4044*/ c.SEQUENCIAL_TITULO_PAGAR, c.CODIGO_EMPENHO,"
                                          " c.CODIGO_OBJETO_CUSTO, c.VALOR, c.OBSERVACAO, c.ORIGEM, h.CODIGO_HISTORICO"),
                           QStringLiteral("  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR c"),
                           QStringLiteral("  LEFT JOIN ORLEX_FIS.HISTORICO h ON h.ID_HISTORICO = c.ID_HISTORICO"),
                           QStringLiteral(" WHERE c.ID_CUSTO_TITULO_PAGAR = :id")});
    q->ParamByName(QStringLiteral("id"))->SetAsFloat(idCusto);
    q->Open();
    if (q->Eof())
        return false;
    Linha = LinhaCustoPagar{};
    Linha.Id = idCusto;
    Linha.Titulo = q->Fields(0)->AsFloat();
    Linha.Empenho = q->Fields(1)->AsFloat();
    Linha.ObjetoCusto = q->Fields(2)->AsFloat();
    Linha.Valor = q->Fields(3)->AsFloat();
    Linha.Observacao = q->Fields(4)->AsString();
    OrigemLinha = q->Fields(5)->AsString();
    // A missing history stays a null QVariant, which Edita shows as a blank field.
    if (!q->Fields(6)->IsNull())
        Linha.CodigoHistorico = q->Fields(6)->AsFloat();
    return Edita();
}

// Common path of new and stored lines. Linha and OrigemLinha must be set before the call, and the
// result is true only when the form closes with mrOk.
bool TF_Titulo_Pagar_Detalhe_Custo::Edita()
{
    auto titulo = NovaConsulta({QStringLiteral("SELECT CODIGO_EMPRESA FROM ORLEX_FIN.TITULO_PAGAR"
                                               " WHERE SEQUENCIAL_TITULO_PAGAR = :titulo")});
    titulo->ParamByName(QStringLiteral("titulo"))->SetAsFloat(Linha.Titulo);
    titulo->Open();
    // Empresa must be known before ShowModal, because FormShow and the exit handlers filter their
    // lookups by it. A title that is not found gives company 0.
    Empresa = titulo->Eof() ? 0 : titulo->Fields(0)->AsFloat();
    DBEdit1->SetText(FormatFloat(QStringLiteral("##,###,##0.00"), Linha.Valor));
    DBEdit2->SetText(TextoNumeroCustoPagar(Linha.ObjetoCusto));
    DBEdit3->SetText(TextoNumeroCustoPagar(Linha.Empenho));
    DBEdit4->SetText(Linha.CodigoHistorico.isNull() ? QString() : TextoNumeroCustoPagar(Linha.CodigoHistorico.toDouble()));
    DBMemo1->SetText(Linha.Observacao);
    // The object and empenho labels start empty so that texts of the previously edited line do not
    // remain; FormShow fills them for a stored line.
    L_DescricaoObjeto->SetCaption(QString());
    L_DescricaoEmpenho->SetCaption(QString());
    L_DescricaoHistorico->SetCaption(DescricaoHistoricoPagar(Linha.CodigoHistorico));
    return ShowModal() == mrOk;
}

// The totals are read by title and not from the fields, and only when the form is shown, so typing
// a value does not move them.
void TF_Titulo_Pagar_Detalhe_Custo::AtualizaTotais()
{
    const TotaisCustoPagar t = LeTotaisCustoPagar(Linha.Titulo);
    L_Distribuido->SetCaption(FormatFloat(QStringLiteral("##,###,##0.00"), t.Distribuido));
    L_ADistribuir->SetCaption(FormatFloat(QStringLiteral("##,###,##0.00"), t.ADistribuir));
}

// Copies back the fields except the value, which B_OKClick converts itself because that conversion
// can fail and must stop the save.
void TF_Titulo_Pagar_Detalhe_Custo::LeCampos()
{
    Linha.ObjetoCusto = NumeroDoTextoCustoPagar(DBEdit2->Text());
    Linha.Empenho = NumeroDoTextoCustoPagar(DBEdit3->Text());
    const QString historico = DBEdit4->Text().trimmed();
    // Blank has to become a null QVariant and not 0, because null is what marks a line without
    // history.
    Linha.CodigoHistorico = historico.isEmpty() ? QVariant() : QVariant(NumeroDoTextoCustoPagar(historico));
    // The note is cut to its first 500 characters without telling the user.
    Linha.Observacao = DBMemo1->Text().left(500);
}

// Loads the account into Conta and adjusts the cost object field to it. In unified mode it has to
// run before SqlPesquisaObjetoCustoPagar, which takes its account condition from Conta.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(double empenho)
{
    Conta = LeContaContabilEmpenhoPagar(empenho, Empresa);
    const ObjetoPelaContaPagar ajuste = ObjetoPelaContaContabilPagar(Conta, OrigemLinha == u"A");
    // Objeto has three cases: absent leaves the typed code alone, a number replaces it, and 0
    // clears it, since TextoNumeroCustoPagar turns 0 into blank.
    if (ajuste.Objeto) {
        DBEdit2->SetText(TextoNumeroCustoPagar(*ajuste.Objeto));
        L_DescricaoObjeto->SetCaption(ajuste.Descricao);
    }
    // A cleared object must not keep a description, whatever came in Descricao.
    if (ajuste.Objeto && *ajuste.Objeto == 0)
        L_DescricaoObjeto->SetCaption(QString());
    if (ajuste.Objeto || ajuste.ObjetoLiberado) {
        // fixed or cleared: locked; free: open again (a line of origin 'A' stays as it is)
        const bool livre = ajuste.ObjetoLiberado;
        // The button and the read-only flag change together: F3 tests the button, and DBEdit2Exit
        // tests the flag to decide whether the code needs checking.
        b_objeto->SetEnabled(livre);
        DBEdit2->SetReadOnly(!livre);
        DBEdit2->SetColor(livre ? clWindow : clBtnFace);
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::FormShow(TObject *)
{
    // Read first, because the handlers called further down choose their rules by this mode.
    plano_contas_unificado = PegaConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt();
    const bool fixa = OrigemLinha == u"A";
    for (TWinControl *c : std::initializer_list<TWinControl *>{DBEdit2, DBEdit3})
        c->SetEnabled(!fixa);
    b_objeto->SetEnabled(!fixa);
    b_empenho->SetEnabled(!fixa);
    // verifica_conta_contabil may have left the field read-only in an earlier showing, so the lock
    // is undone before the current account is applied.
    DBEdit2->SetReadOnly(false);
    DBEdit2->SetColor(fixa ? clBtnFace : clWindow);
    DBEdit3->SetColor(fixa ? clBtnFace : clWindow);
    // A stored line gets its labels by running the exit handler as if the user had left the field.
    // On a line of origin 'A' the field is disabled, so the handler only refreshes the account
    // label.
    if (Linha.Id == 0)
        L_Conta_Contabil->SetCaption(QString());
    else
        DBEdit2Exit(DBEdit2);
    // DBEdit2Exit does not reach the account rules when the object is blank or disabled, so they
    // are applied here for any stored line in unified mode.
    if (Linha.Id != 0 && plano_contas_unificado == 1)
        verifica_conta_contabil(Linha.Empenho);
    // If the stored empenho is no longer permitted, the label just stays empty. The warning is
    // left to DBEdit3Exit, so opening an old line does not raise it here.
    if (Linha.Id != 0 && Linha.Empenho != 0)
        if (const auto e = EmpenhoPermitidoPagar(plano_contas_unificado == 1, Linha.Empenho, Empresa))
            L_DescricaoEmpenho->SetCaption(*e);
    Label3->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    L_Conta_Contabil->SetVisible(plano_contas_unificado != 1);
    auto p = NovaConsulta({QStringLiteral("SELECT /*PRG #6101*/ VALOR_N FROM ORLEX_FIS.PARAMETRO_CONTABIL"
                                          " WHERE NOME = 'p$_visualiza_historico_titulo_pagar'")});
    p->Open();
    // The history panel needs the parameter row to exist and to hold 1; a missing row hides it.
    Panelhistorico->SetVisible(!p->Eof() && p->Fields(0)->AsInteger() == 1);
    AtualizaTotais();
    for (TCustomEdit *e : std::initializer_list<TCustomEdit *>{DBEdit2, DBEdit3, DBEdit4}) {
        TSpeedButton *botao = e == DBEdit2 ? b_objeto : e == DBEdit3 ? b_empenho : btn_historico;
        // The lambda copies the button and edit pointers, so each field keeps its own pair after
        // the loop ends. F3 respects a disabled button, except in DBEdit3, where the button's
        // state is not tested.
        e->OnKeyDown = [botao, e, this](TObject *, int &key, TShiftState) {
            if (key == VK_F3 && (e == DBEdit3 || botao->Enabled()))
                botao->Click();
        };
    }
    FocaCustoPagar(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick(TObject *)
{
    FocaCustoPagar(DBEdit2);
    const double empenho = NumeroDoTextoCustoPagar(DBEdit3->Text());
    // The account may have changed since Conta was last loaded, and the search SQL built below
    // depends on it.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(empenho);
    // The search form is created on first use and shared by the three buttons; Application owns
    // it, so it is not freed here.
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = TF_PesquisaGlobal2::Create(Application);
    const QVariant escolha = F_PesquisaGlobal2->Open(
        SqlPesquisaObjetoCustoPagar(plano_contas_unificado == 1, Conta, empenho, Empresa), 2, 1, 1, pgWordSearch);
    // A null choice means nothing was picked, and the typed code stays.
    if (escolha.isNull())
        return;
    DBEdit2->SetText(TextoNumeroCustoPagar(escolha.toDouble()));
    // The exit handler is called directly so that a picked code goes through the same check and
    // label update as a typed one.
    DBEdit2Exit(DBEdit2);
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick(TObject *)
{
    FocaCustoPagar(DBEdit3);
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = TF_PesquisaGlobal2::Create(Application);
    const QVariant escolha =
        F_PesquisaGlobal2->Open(SqlPesquisaEmpenhoPagar(plano_contas_unificado == 1, Empresa), 2, 1, 1, pgWordSearch);
    if (escolha.isNull())
        return;
    DBEdit3->SetText(TextoNumeroCustoPagar(escolha.toDouble()));
    // Beyond the label, this applies the account's cost object rules in unified mode, so picking
    // an account may also fill, clear or lock DBEdit2.
    DBEdit3Exit(DBEdit3);
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick(TObject *)
{
    FocaCustoPagar(DBEdit4);
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = TF_PesquisaGlobal2::Create(Application);
    const QVariant escolha = F_PesquisaGlobal2->Open(
        QStringLiteral(" SELECT /*PRG #6101*/ codigo_historico \"Código\", descricao \"Descrição\" FROM "
                       "ORLEX_FIS.historico order by descricao"),
        1, 2, 3, pgWordSearch);
    if (escolha.isNull())
        return;
    DBEdit4->SetText(TextoNumeroCustoPagar(escolha.toDouble()));
    DBEdit4Exit(DBEdit4);
}

// Works from the texts on screen and not from Linha, which receives the edited codes only when
// B_OKClick calls LeCampos.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit(TObject *)
{
    const double empenho = NumeroDoTextoCustoPagar(DBEdit3->Text());
    const double objeto = NumeroDoTextoCustoPagar(DBEdit2->Text());
    const bool unificado = plano_contas_unificado == 1;
    // Only a code the user can edit is checked against the permitted list. A blank one is accepted
    // here without a message.
    if (DBEdit2->Enabled() && !DBEdit2->ReadOnly()) {
        if (DBEdit2->Text().trimmed().isEmpty())
            return;
        if (unificado)
            verifica_conta_contabil(empenho);
        const auto descricao = ObjetoCustoPermitidoPagar(unificado, Conta, objeto, empenho, Empresa);
        if (!descricao) {
            MessageDlg(unificado ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido "
                                                  "para o usuário, pode não estar ativo ou não pertencer a esta conta "
                                                  "contábil! Verifique no cadastro de Conta Contábil!")
                                 : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido "
                                                  "para o usuário, pode não estar ativo ou não pertencer a este empenho! "
                                                  "Verifique no cadastro de empenho!"),
                       mtWarning, {mbOK}, 0);
            FocaCustoPagar(DBEdit2);
            // EAbort is the silent exception: the user has already seen the warning, and throwing
            // stops the remaining steps of whoever called the handler, such as b_objetoClick.
            throw EAbort();
        }
        L_DescricaoObjeto->SetCaption(*descricao);
        L_Conta_Contabil->SetCaption(ContaDoEmpenhoPagar(empenho, Empresa));
        return;
    }
    // The object is locked here, so there is nothing to reject. The account label is filled only
    // if empenho, company and object exist together in EMPENHO_CONTA, and is emptied otherwise.
    auto par = NovaConsulta({QStringLiteral("SELECT 1 FROM ORLEX_GER.EMPENHO_CONTA WHERE CODIGO_EMPENHO = :empenho"
                                            " AND CODIGO_EMPRESA = :empresa AND CODIGO_OBJETO_CUSTO = :objeto")});
    par->ParamByName(QStringLiteral("empenho"))->SetAsFloat(empenho);
    par->ParamByName(QStringLiteral("empresa"))->SetAsFloat(Empresa);
    par->ParamByName(QStringLiteral("objeto"))->SetAsFloat(objeto);
    par->Open();
    L_Conta_Contabil->SetCaption(par->Eof() ? QString() : ContaDoEmpenhoPagar(empenho, Empresa));
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit(TObject *)
{
    // A blank empenho is let through so the user can move between fields; B_OKClick is where it
    // becomes mandatory.
    if (!DBEdit3->Enabled() || DBEdit3->Text().trimmed().isEmpty())
        return;
    const bool unificado = plano_contas_unificado == 1;
    const double empenho = NumeroDoTextoCustoPagar(DBEdit3->Text());
    if (unificado)
        verifica_conta_contabil(empenho);
    const auto descricao = EmpenhoPermitidoPagar(unificado, empenho, Empresa);
    if (!descricao) {
        MessageDlg(unificado ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou "
                                              "não estar marcada como visível para o módulo financeiro! Verifique o "
                                              "cadastro de Conta Contábil!")
                             : QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o "
                                              "usuário, pode não estar ativo ou não ser um empenho financeiro! Verifique "
                                              "no cadastro de empenho!"),
                   mtWarning, {mbOK}, 0);
        FocaCustoPagar(DBEdit3);
        throw EAbort();
    }
    L_DescricaoEmpenho->SetCaption(*descricao);
}

// Unlike the other two exit handlers, an unknown code neither warns nor aborts; it just leaves the
// description empty.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit(TObject *)
{
    const QString texto = DBEdit4->Text().trimmed();
    L_DescricaoHistorico->SetCaption(texto.isEmpty() ? QString() : DescricaoHistoricoPagar(NumeroDoTextoCustoPagar(texto)));
}

// Checks run before Linha is touched, and each failure returns without setting the modal result,
// so the form stays open with what was typed.
void TF_Titulo_Pagar_Detalhe_Custo::B_OKClick(TObject *Sender)
{
    if (DBEdit3->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Cadastre um empenho válido!"), mtInformation, {mbOK}, 0);
        FocaCustoPagar(DBEdit3);
        return;
    }
    double valor = 0;
    // Dots are dropped as thousands separators before the conversion: with a decimal comma,
    // "1.234,50" becomes "1234,50" and then 1234.5. A blank field skips the conversion and saves
    // 0.
    const QString texto = DBEdit1->Text().remove(u'.').trimmed();
    if (!texto.isEmpty() && !TryStrToFloat(texto, valor)) {
        MessageDlg(QStringLiteral("\"%1\" não é um valor válido.").arg(DBEdit1->Text()), mtError, {mbOK}, 0);
        FocaCustoPagar(DBEdit1);
        return;
    }
    LeCampos();
    Linha.Valor = valor;
    const GravacaoCustoPagar g = GravaLinhaCustoPagar(Linha);
    // A refused save shows the message and kind that came with it and keeps the form open for
    // correction.
    if (g.Recusa) {
        MessageDlg(g.Recusa.Mensagem, g.Recusa.Tipo, {mbOK}, 0);
        return;
    }
    // Linha takes the id returned by the save, so it now stands for the stored row.
    Linha.Id = g.Id;
    inherited::B_OKClick(Sender);
    // Set after the inherited handler so that mrOk is the final value; Edita turns it into true.
    SetModalResult(mrOk);
}

// Nothing has to be undone, as the line is saved only in B_OKClick. mrCancel makes Edita return
// false.
void TF_Titulo_Pagar_Detalhe_Custo::B_CancelaClick(TObject *Sender)
{
    inherited::B_CancelaClick(Sender);
    SetModalResult(mrCancel);
}
