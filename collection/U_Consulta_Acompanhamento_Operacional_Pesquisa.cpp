// The follow-up desk's filter codes: the company list, the sales region, the sales team and
// the agent, each with its search and its check when it is left.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <memory>

namespace {

// The shared search dialog over a statement with the typed word as :WordSearch; Null when
// cancelled.
QVariant Pesquisa(const QStringList &linhas, int coluna)
{
    // The query belongs to the shared dialog, so it is closed and given a new statement before
    // each search. Callers with parameters besides :WordSearch cannot use this helper, as nothing
    // is bound between SetText and Open.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(linhas.join(u'\n'));
    // The column is counted from 1 in the select list: the company search passes 1 for its leading
    // code, the region and team searches pass 2 because the name comes first.
    F_PesquisaGlobal->ResultField = coluna;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

// A failed check: the message, the focus back in the code, a silent abort.
[[noreturn]] void Recusa(TWinControl *codigo, const QString &mensagem, TMsgDlgType tipo)
{
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    // The focus moves before Abort, since nothing after Abort runs; CanFocus guards against a
    // control that is hidden or disabled, where SetFocus would raise an error of its own.
    if (codigo->CanFocus())
        codigo->SetFocus();
    // Abort raises a silent exception, so the calling exit handler stops here: its label keeps the
    // old caption and HabilitaFiltros is not reached.
    Abort();
}

} // namespace

// F3 in a code field acts as a click on that field's search button. The sender picks the button;
// another sender gives a null button and the key does nothing.
void TF_Consulta_Acompanhamento_Operacional::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    TSpeedButton *botao = Sender == CEdit3            ? b_regiao
                          : Sender == CEdit4          ? b_equipe
                          : Sender == ceRepresentante ? b_Representante
                          : Sender == edtEmpresa      ? btnEmpresa
                                                      : nullptr;
    if (botao && botao->Enabled())
        botao->Click();
}

// Each search adds one company to the list in edtEmpresa instead of replacing it, so several can
// be gathered one after another.
void TF_Consulta_Acompanhamento_Operacional::btnEmpresaClick(TObject *)
{
    if (!btnEmpresa->Enabled())
        return;
    // Runs before the search because the statement leaves out the numbers held in CLAUSULA_IN
    // under key 10.
    MontaListaEmpresas();
    const QVariant empresa = Pesquisa(
        {QStringLiteral("SELECT E.CODIGO_EMPRESA \"Código\", E.RAZAO_SOCIAL \"Razão Social\""),
         QStringLiteral("  FROM ORLEX_FIS.EMPRESA E"),
         QStringLiteral(" WHERE ORLEX.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"),
         QStringLiteral(
             "   AND E.CODIGO_EMPRESA NOT IN (SELECT CI.NUMERO FROM ORLEX.CLAUSULA_IN CI"),
         QStringLiteral("                                 WHERE CI.CHAVE = 10)"),
         QStringLiteral("   AND UPPER(E.RAZAO_SOCIAL) LIKE :WordSearch"),
         QStringLiteral(" ORDER BY E.RAZAO_SOCIAL")},
        1);
    if (empresa.isNull())
        return;
    edtEmpresa->AddLine(QString::number(empresa.toLongLong()));
    // The exit handler is called by hand, since a value set from code does not make the user leave
    // the field. The other searches do the same, so a picked code passes the same check as a typed
    // one.
    edtEmpresaExit(edtEmpresa);
}

// The join to REGIAO_USUARIO yields one row per user of a region, hence the DISTINCT. Unless
// PermissaoUsuarioR is 1, only the regions of the logged-in database user are offered.
void TF_Consulta_Acompanhamento_Operacional::b_regiaoClick(TObject *)
{
    QStringList sql{
        QStringLiteral("SELECT DISTINCT RV.NOME \"Nome\", RV.SEQUENCIAL_REGIAO_VENDA \"Região\""),
        QStringLiteral("  FROM ORLEX_FIN.REGIAO_VENDA RV"),
        QStringLiteral("  JOIN ORLEX_FIN.REGIAO_USUARIO RU"),
        QStringLiteral("    ON RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral(" WHERE UPPER(RV.NOME) LIKE :WordSearch"),
    };
    if (PermissaoUsuarioR != 1)
        sql << QStringLiteral("   AND RU.USERNAME = USER");
    const QVariant regiao = Pesquisa(sql, 2);
    if (regiao.isNull())
        return;
    CEdit3->SetValue(regiao.toDouble());
    CEdit3Exit(CEdit3);
}

// Code 0, which is also what an empty field counts as here, means no region filter and skips the
// database. Another code must pass the user check before its name is looked up and the filters are
// enabled.
void TF_Consulta_Acompanhamento_Operacional::CEdit3Exit(TObject *)
{
    const int regiao = CEdit3->AsInteger();
    if (regiao == 0) {
        lbRegiao->SetCaption(QStringLiteral("<Todas>"));
    } else {
        // The region must be one of the user's, as the region search offers them: any
        // user's region only for a user who may see every region.
        QStringList sql{QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.REGIAO_USUARIO RU"),
                        QStringLiteral(" WHERE RU.SEQUENCIAL_REGIAO_VENDA = :REGIAO")};
        if (PermissaoUsuarioR != 1)
            sql << QStringLiteral("   AND RU.USERNAME = USER");
        auto q = orlex::frame::NovaConsulta(sql);
        q->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(regiao);
        q->Open();
        // COUNT(*) returns one row even without a match, so the field can be read without testing
        // for an empty result.
        if (q->Fields(0)->AsInteger() == 0)
            Recusa(CEdit3, QStringLiteral("Região de Venda não cadastrada para o usuário!"),
                   mtWarning);
        lbRegiao->SetCaption(
            PegaValorCampo(QStringLiteral("ORLEX_FIN.REGIAO_VENDA"), QStringLiteral("NOME"),
                           QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), QString(), regiao)
                .toString());
    }
    HabilitaFiltros(true);
}

// Unlike the region search, this one has no exception for PermissaoUsuarioR: the teams offered are
// those linked to the current user, and CEdit4Exit applies the same rule.
void TF_Consulta_Acompanhamento_Operacional::b_equipeClick(TObject *)
{
    const QVariant equipe = Pesquisa(
        {QStringLiteral(
             "SELECT DISTINCT EV.DESCRICAO \"Descrição\", EV.CODIGO_EQUIPE_VENDA \"Código\""),
         QStringLiteral("  FROM ORLEX_VEN.EQUIPE_VENDA EV"),
         QStringLiteral("  JOIN ORLEX_VEN.EQUIPE_VENDA_USUARIO EU"),
         QStringLiteral("    ON EU.CODIGO_EQUIPE_VENDA = EV.CODIGO_EQUIPE_VENDA"),
         QStringLiteral(" WHERE EU.USERNAME = USER"),
         QStringLiteral("   AND UPPER(EV.DESCRICAO) LIKE :WordSearch"),
         QStringLiteral(" ORDER BY EV.DESCRICAO")},
        2);
    if (equipe.isNull())
        return;
    CEdit4->SetValue(equipe.toDouble());
    CEdit4Exit(CEdit4);
}

// Works as CEdit3Exit does: 0 stands for all teams, and a team not linked to the user ends in
// Recusa before the caption changes.
void TF_Consulta_Acompanhamento_Operacional::CEdit4Exit(TObject *)
{
    const int equipe = CEdit4->AsInteger();
    if (equipe == 0) {
        lbEquipe->SetCaption(QStringLiteral("<Todas>"));
    } else {
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.EQUIPE_VENDA_USUARIO EU"),
             QStringLiteral(" WHERE EU.CODIGO_EQUIPE_VENDA = :EQUIPE"),
             QStringLiteral("   AND EU.USERNAME = USER")});
        q->ParamByName(QStringLiteral("EQUIPE"))->SetAsInteger(equipe);
        q->Open();
        if (q->Fields(0)->AsInteger() == 0)
            Recusa(CEdit4, QStringLiteral("Equipe de Venda não cadastrada para o usuário!"),
                   mtWarning);
        lbEquipe->SetCaption(
            PegaValorCampo(QStringLiteral("ORLEX_VEN.EQUIPE_VENDA"), QStringLiteral("DESCRICAO"),
                           QStringLiteral("CODIGO_EQUIPE_VENDA"), QString(), equipe)
                .toString());
    }
    HabilitaFiltros(true);
}

// Offers agents by trade name, narrowed by the region in CEdit3; region 0 turns that condition
// off. DISTINCT is needed because an agent linked to several regions comes back once for each.
void TF_Consulta_Acompanhamento_Operacional::b_RepresentanteClick(TObject *)
{
    QStringList sql{
        QStringLiteral(
            "SELECT DISTINCT R.NOME_FANTASIA \"Agente\", R.CODIGO_REPRESENTANTE \"Código\""),
        QStringLiteral("  FROM ORLEX_FIN.REPRESENTANTE R"),
        QStringLiteral("  JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR"),
        QStringLiteral("    ON RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"),
        QStringLiteral(" WHERE UPPER(R.NOME_FANTASIA) LIKE :WordSearch"),
        QStringLiteral("   AND (:REGIAO = 0 OR RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO)"),
    };
    if (PermissaoUsuarioR != 1)
        sql << QStringLiteral(
                   "   AND RR.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA")
            << QStringLiteral(
                   "         FROM ORLEX_FIN.REGIAO_USUARIO RU WHERE RU.USERNAME = USER)");
    // The dialog is driven directly instead of through Pesquisa because :REGIAO must be bound
    // after the text is set and before the dialog opens.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(sql.join(u'\n'));
    q->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(CEdit3->AsInteger());
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant agente = F_PesquisaGlobal->Open();
    if (agente.isNull())
        return;
    ceRepresentante->SetValue(agente.toDouble());
    ceRepresentanteExit(ceRepresentante);
}

// Checks the agent against the region now in CEdit3. Agent 0 means all agents and returns early,
// without a query.
void TF_Consulta_Acompanhamento_Operacional::ceRepresentanteExit(TObject *)
{
    const int agente = ceRepresentante->AsInteger();
    if (agente == 0) {
        lbRepresentante->SetCaption(QStringLiteral("<Todos>"));
        return;
    }
    // MAX without GROUP BY always gives one row, NULL when nothing matched. An agent linked only
    // to region 3 therefore yields NULL and is refused while CEdit3 holds 5, but is found when
    // CEdit3 holds 0.
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT MAX(R.RAZAO_SOCIAL)"),
         QStringLiteral("  FROM ORLEX_FIN.REPRESENTANTE R"),
         QStringLiteral("  JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR"),
         QStringLiteral("    ON RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"),
         QStringLiteral(" WHERE R.CODIGO_REPRESENTANTE = :AGENTE"),
         QStringLiteral("   AND (:REGIAO = 0 OR RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO)")});
    q->ParamByName(QStringLiteral("AGENTE"))->SetAsInteger(agente);
    q->ParamByName(QStringLiteral("REGIAO"))->SetAsInteger(CEdit3->AsInteger());
    q->Open();
    if (q->Fields(0)->IsNull())
        Recusa(ceRepresentante, QStringLiteral("Agente inexistente para esta Região de Venda!"),
               mtError);
    lbRepresentante->SetCaption(q->Fields(0)->AsString());
}
