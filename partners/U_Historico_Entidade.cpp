/*
 * Searches the change log of the partner tables by a range of days and, if chosen, by one table.
 * The constant list TabelasHistorico drives both the query and the choice of table: the
 * constructor turns it into the CASE that finds a log row's partner and into the IN list, and
 * FormCreate fills the combo from it. b_executaClick checks the dates, sets the parameters and
 * reopens MainTable, and the exit handler of the final date runs the same search.
 */
#include "partners/U_Historico_Entidade.h"

#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Historico_Entidade, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(b_executaClick), ORLEX_HANDLER(dtAlteracaoFinalExit),
               ORLEX_HANDLER(cboTabelaKeyPress), ORLEX_HANDLER(ev_Data_Inicial),
               ORLEX_HANDLER(ev_Data_Final), ORLEX_HANDLER(Sair1Click))

TF_Historico_Entidade *F_Historico_Entidade = nullptr;

namespace orlex::partners {

// Each table's log rows carry that table's own key; the partner is found through it. The
// carrier's insurance rows and the customer's child lists are logged under their owner's key
// (the carrier's, the customer's).
#define ORLEX_POR_CHAVE(TABELA, CHAVE)                                                             \
    "(SELECT MAX(X.ID_ENTIDADE) FROM " TABELA " X WHERE TO_CHAR(X." CHAVE ") = LOG.CHAVE_TABELA)"
// An entry added here reaches both the query and the combo, but the array size must grow with it,
// since more than 17 entries do not compile. MAX holds each subquery to one value; when no row has
// the logged key it gives null, and the inner join then drops that log row. TO_CHAR turns the key
// into text before it is compared with CHAVE_TABELA.
const TTabelaHistorico TabelasHistorico[17] = {
    {"ORLEX_PEC.PECUARISTA", ORLEX_POR_CHAVE("ORLEX_PEC.PECUARISTA", "ID_PECUARISTA")},
    {"ORLEX_PEC.ASSESSOR_PECUARIO",
     ORLEX_POR_CHAVE("ORLEX_PEC.ASSESSOR_PECUARIO", "ID_ASSESSOR_PECUARIO")},
    {"ORLEX_FIN.REPRESENTANTE", ORLEX_POR_CHAVE("ORLEX_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE")},
    {"ORLEX_COOP.COOPERADO", ORLEX_POR_CHAVE("ORLEX_COOP.COOPERADO", "ID_COOPERADO")},
    {"ORLEX_VEN.TRANSPORTADORA",
     ORLEX_POR_CHAVE("ORLEX_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA")},
    {"ORLEX_VEN.ENTIDADE", ORLEX_POR_CHAVE("ORLEX_VEN.ENTIDADE", "ID_ENTIDADE")},
    {"ORLEX_RH.FUNCIONARIO", ORLEX_POR_CHAVE("ORLEX_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO")},
    {"ORLEX_FIN.CLIENTE", ORLEX_POR_CHAVE("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE")},
    {"ORLEX_MAT.FORNECEDOR", ORLEX_POR_CHAVE("ORLEX_MAT.FORNECEDOR", "CODIGO_FORNECEDOR")},
    {"ORLEX_VEN.TRANSPORTADORA_SEGURO",
     ORLEX_POR_CHAVE("ORLEX_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA")},
    {"ORLEX_FIN.INSTRUCAO_CLIENTE", ORLEX_POR_CHAVE("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE")},
    {"ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE", ORLEX_POR_CHAVE("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE")},
    {"ORLEX_VEN.LINHA_CLIENTE", ORLEX_POR_CHAVE("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE")},
    {"ORLEX_FIN.CLIENTE_ETIQUETA", ORLEX_POR_CHAVE("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE")},
    {"ORLEX_VEN.CATEGORIA_PEDIDO_CLIENTE", ORLEX_POR_CHAVE("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE")},
    {"ORLEX_FIN.CLIENTE_TABELA_PRECO", ORLEX_POR_CHAVE("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE")},
    {"ORLEX_VEN.CNAE_CLIENTE", ORLEX_POR_CHAVE("ORLEX_FIN.CLIENTE", "CODIGO_CLIENTE")},
};
#undef ORLEX_POR_CHAVE

} // namespace orlex::partners

using orlex::partners::TabelasHistorico;

TF_Historico_Entidade::TF_Historico_Entidade(TComponent *owner) : TF_EntryGrid5(owner)
{
    QStringList tabelas, casos;
    // The first entry gives 'ORLEX_PEC.PECUARISTA' for the IN list and a WHEN of that name whose
    // THEN finds ID_ENTIDADE through ID_PECUARISTA. The names go into the SQL as plain text, which
    // relies on their being constants without quotes.
    for (const auto &t : TabelasHistorico) {
        tabelas.append(QStringLiteral("'%1'").arg(QLatin1String(t.Tabela)));
        casos.append(QStringLiteral("            WHEN '%1' THEN %2")
                         .arg(QLatin1String(t.Tabela), QLatin1String(t.Entidade)));
    }
    // TRUNC drops the time of the change, so both end days count whole: a change made at 17:30 on
    // the final day is still found. The outer SELECT lets conditions placed after it use aliases
    // such as VALORES.
    MainTable->SQL()->SetText(
        QStringLiteral(
            "SELECT * FROM ( /*PRG# 8419*/\n"
            "SELECT LOG.DATA_ALTERACAO, LOG.USUARIO, LOG.NOME_TABELA, LOG.CHAVE_TABELA,\n"
            "       LOG.NOME_CAMPO, LOG.VALOR_ANTERIOR, LOG.VALOR_ATUAL,\n"
            "       'Campo: ' || LOG.NOME_CAMPO || ' Valor Anterior: ' ||"
            " TO_CHAR(LOG.VALOR_ANTERIOR) || ' Valor Atual: ' || TO_CHAR(LOG.VALOR_ATUAL)"
            " VALORES,\n"
            "       E.CODIGO_ENTIDADE, '' OPERACAO\n"
            "  FROM ORLEX.PARAMETRO_LOG LOG\n"
            "  JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE =\n"
            "       (CASE LOG.NOME_TABELA\n") +
        casos.join(u'\n') +
        QStringLiteral("\n        END)\n"
                       " WHERE LOG.NOME_TABELA IN (") +
        tabelas.join(QStringLiteral(", ")) +
        QStringLiteral(")\n"
                       "   AND TRUNC(LOG.DATA_ALTERACAO) BETWEEN :DATA_ALTERACAO_INICIAL AND"
                       " :DATA_ALTERACAO_FINAL\n"
                       "   AND (LOG.NOME_TABELA = :NOME_TABELA OR :NOME_TABELA = '<<TODAS>>')\n"
                       ")\n"
                       "/* Clausula WHERE */\n"
                       "/* Clausula ORDER BY */\n"
                       "ORDER BY DATA_ALTERACAO DESC"));
    MainTable->ParamByName(QStringLiteral("DATA_ALTERACAO_INICIAL"))->SetDataType(ftDate);
    MainTable->ParamByName(QStringLiteral("DATA_ALTERACAO_FINAL"))->SetDataType(ftDate);
    MainTable->ParamByName(QStringLiteral("NOME_TABELA"))->SetDataType(ftString);
}

void TF_Historico_Entidade::FormCreate(TObject *)
{
    // Both dates start on the same day, so a search with nothing changed covers that day alone.
    const QString hoje = FormatDateTime(QStringLiteral("dd/mm/yyyy"), PegaDataServidor());
    dtAlteracaoInicial->SetText(hoje);
    dtAlteracaoFinal->SetText(hoje);
    // Must be spelled as in the query's :NOME_TABELA test, which receives the combo's text; any
    // other spelling would match no table.
    QStringList itens{QStringLiteral("<<TODAS>>")};
    for (const auto &t : TabelasHistorico)
        itens.append(QLatin1String(t.Tabela));
    cboTabela->SetItems(itens);
    cboTabela->SetItemIndex(0);
    for (TControl *c : std::initializer_list<TControl *>{B_Novo, B_Altera, B_Exclui, B_Localiza,
                                                         B_Pesquisa_Principal, B_Filtro, B_Print})
        c->SetVisible(false);
    // Looked up by name, so a button that is not found is passed over.
    for (const char *nome : {"ToolButton1", "ToolButton2"})
        if (auto *c = dynamic_cast<TControl *>(FindComponent(QLatin1String(nome))))
            c->SetVisible(false);
    for (TMenuItem *m : {Novo1, Altera1, Exclui1, Filtro1, Imprime1, Sair1})
        m->SetVisible(false);
}

void TF_Historico_Entidade::FormShow(TObject *)
{
    if (dtAlteracaoInicial->CanFocus())
        dtAlteracaoInicial->SetFocus();
}

void TF_Historico_Entidade::b_executaClick(TObject *)
{
    const QString inicial = dtAlteracaoInicial->Text(), final = dtAlteracaoFinal->Text();
    // Looks at the digits alone, so a box holding just its date separators counts as empty. Equal
    // dates pass the next check and search a single day.
    if (SomenteNumeros(inicial).isEmpty() || SomenteNumeros(final).isEmpty()) {
        MessageDlg(QStringLiteral("Informe uma data inicial e final."), mtInformation, {mbOK}, 0);
        return;
    }
    const TDateTime de = StrToDate(inicial), ate = StrToDate(final);
    if (ate < de) {
        MessageDlg(QStringLiteral("A data inicial não pode ser maior que a data final."),
                   mtInformation, {mbOK}, 0);
        return;
    }
    // Closed first, since Open on a query already open would keep the old rows and ignore the new
    // parameters.
    MainTable->Close();
    MainTable->ParamByName(QStringLiteral("DATA_ALTERACAO_INICIAL"))->SetAsDateTime(de);
    MainTable->ParamByName(QStringLiteral("DATA_ALTERACAO_FINAL"))->SetAsDateTime(ate);
    MainTable->ParamByName(QStringLiteral("NOME_TABELA"))->SetAsString(cboTabela->Text());
    MainTable->Open();
}

void TF_Historico_Entidade::dtAlteracaoFinalExit(TObject *Sender)
{
    b_executaClick(Sender);
}

void TF_Historico_Entidade::cboTabelaKeyPress(TObject *, QChar &Key)
{
    // Enter is replaced by a null character so that the control does not act on it as well, and
    // the focus moves forward to the next tab stop; other keys pass unchanged.
    if (Key == u'\r') {
        Key = QChar();
        SelectNext(ActiveControl(), true, true);
    }
}

void TF_Historico_Entidade::ev_Data_Inicial(TObject *Sender, QChar &Key)
{
    cboTabelaKeyPress(Sender, Key);
}

void TF_Historico_Entidade::ev_Data_Final(TObject *Sender, QChar &Key)
{
    // Enter moves the focus on, and leaving the final date in turn runs the search through
    // dtAlteracaoFinalExit.
    cboTabelaKeyPress(Sender, Key);
}

void TF_Historico_Entidade::Sair1Click(TObject *)
{
    Close();
}
