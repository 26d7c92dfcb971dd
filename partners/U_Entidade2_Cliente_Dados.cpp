// The customer register's "Dados pessoais" and "Endereços" tabs: the code searches and their
// exit handlers, the enabling rules, the government-entity kind, the billing postal code with
// its searches, the coordinates' key filter and the map.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/U_CEP.h"
#include "partners/U_Entidade2_Cliente.h"

#include <QUrl>

using namespace orlex::partners;

namespace cliente_dados {

// The base address of the map service; the path and the query keys follow it.
const char *const EnderecoServicoMapa = "https://www.google.com";

} // namespace cliente_dados

// ---- Enabling rules ----------------------------------------------------------------------

bool TF_Entidade2_Cliente::VerificaPermissaoRegiao()
{
    // PegaUsuario names the user and both sides are upper-cased, so the match ignores case. A
    // missing row or a null flag turns into 0 through toInt, which means no permission.
    const QVariant altera =
        ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ ALTERAR_REGIAO_VENDA"
                                       "  FROM ORLEX_RH.FUNCIONARIO"
                                       " WHERE UPPER(USERNAME) = UPPER(:USUARIO)"),
                        {{QStringLiteral("USUARIO"), PegaUsuario()}});
    // A new record opens the region to everyone; on an existing one only a flag of exactly 1 does.
    // The edit and its two buttons switch together, and the result is also returned so the caller
    // can act on it.
    const bool permite = altera.toInt() == 1 || qryCliente->State() == dsInsert;
    for (TControl *c :
         std::initializer_list<TControl *>{dbeRegiaoVenda, sbPesquisaRegiao, sbNovaRegiao})
        c->SetEnabled(permite);
    return permite;
}

// Locks the status once the entity is already a customer, which takes both a relationship of type
// code 1 and a row in CLIENTE. The query selects a constant, so a null result can only mean that
// no row met both conditions.
void TF_Entidade2_Cliente::HabilitaSituacaoCliente(double idEntidade)
{
    const bool jaCliente =
        !ValorDaConsulta(QStringLiteral("SELECT /*PRG#4358*/ 1"
                                        "  FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"
                                        "  JOIN ORLEX_VEN.TIPO_ENTIDADE T"
                                        "    ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE"
                                        " WHERE R.ID_ENTIDADE = :ID_ENTIDADE"
                                        "   AND T.CODIGO_TIPO_ENTIDADE = 1"
                                        "   AND EXISTS (SELECT 1 FROM ORLEX_FIN.CLIENTE C"
                                        "                WHERE C.ID_ENTIDADE = R.ID_ENTIDADE)"),
                         {{QStringLiteral("ID_ENTIDADE"), idEntidade}})
             .isNull();
    if (jaCliente) {
        for (TControl *c :
             std::initializer_list<TControl *>{DBESITUACAO, sbPesquisaSituacao, sbNovaSituacao})
            c->SetEnabled(false);
        DBESITUACAO->SetColor(clBtnFace);
        return;
    }
    // The opposite case has to undo the lock explicitly, because the same controls serve one
    // record after another and would otherwise stay as the previous entity left them.
    for (TControl *c : std::initializer_list<TControl *>{
             lblSituacao, DBESITUACAO, sbPesquisaSituacao, sbNovaSituacao, dbtSituacao})
        c->SetEnabled(true);
    DBESITUACAO->SetColor(clWhite);
}

// Only the street and the district follow the argument. City and state stay disabled either way,
// since they are filled from the postal code and not typed.
void TF_Entidade2_Cliente::HabilitaEnderecoCobranca(bool habilita)
{
    for (TDBEdit *e : {dbeEndereco, dbeBairro}) {
        e->SetEnabled(habilita);
        e->SetColor(habilita ? clWhite : clMenu);
    }
    dbeCidade->SetEnabled(false);
    dbeUF->SetEnabled(false);
}

// Expects the kind's code, with zero or less meaning no government entity. The second control
// reads its state back from the first, so the reducer and the operation type are open or closed
// together, and the colour follows the same state.
void TF_Entidade2_Cliente::HabilitaRedutorTpente(int tipoEnte)
{
    Edt_Redutor_Tpente->SetEnabled(tipoEnte > 0);
    LkpCB_TipoOperTpente->SetEnabled(Edt_Redutor_Tpente->Enabled());
    const TColor cor = Edt_Redutor_Tpente->Enabled() ? clWhite : clMenu;
    Edt_Redutor_Tpente->SetColor(cor);
    LkpCB_TipoOperTpente->SetColor(cor);
}

// ---- Code searches ------------------------------------------------------------------------

void TF_Entidade2_Cliente::EscolheCodigo(const QVariant &escolha, const char *campo,
                                         void (TF_Entidade2_Cliente::*saida)(TObject *),
                                         TDBEdit *edit)
{
    // A null choice means nothing was picked in the search. Returning before Edit keeps a
    // cancelled search from putting the record into edit state.
    if (escolha.isNull())
        return;
    // This must come before the write: the field needs the dataset in edit or insert state, and
    // the exit handlers called below do nothing outside it.
    if (!EmEdicao())
        qryCliente->Edit();
    // Setting the field from code does not make the edit lose focus, so its exit handler is called
    // by hand to fetch the description, just as if the user had typed the code and moved on.
    Campo(campo)->SetValue(escolha);
    (this->*saida)(edit);
}

void TF_Entidade2_Cliente::sbPesquisaRegiaoClick(TObject *)
{
    Foca(dbeRegiaoVenda->Name());
    // The search form and its query are shared, so the query is closed before its SQL is replaced,
    // and the result column and word search are set again before each opening.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT /*PRG#4358*/ NOME \"Nome\","
                                     " SEQUENCIAL_REGIAO_VENDA \"Código\""
                                     "  FROM ORLEX_FIN.REGIAO_VENDA"
                                     " WHERE NOME LIKE :WordSearch ORDER BY NOME"));
    // The code is the second column of the SELECT. Changing the column order means changing this
    // number too, or the name would be stored as the code.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    // EscolheCodigo tests for null as well, but the test is needed here because the Edit below
    // comes first.
    if (escolha.isNull())
        return;
    // Edit is opened here rather than left to EscolheCodigo so that the status rule is applied
    // again exactly when the record goes from browsing to editing. EscolheCodigo then finds the
    // record already in edit and goes straight to the write.
    if (!EmEdicao()) {
        qryCliente->Edit();
        HabilitaSituacaoCliente(ValorEntidade("ID_ENTIDADE").toDouble());
    }
    EscolheCodigo(escolha, "SEQUENCIAL_REGIAO_VENDA", &TF_Entidade2_Cliente::dbeRegiaoVendaExit,
                  dbeRegiaoVenda);
}

// Runs both when the user leaves the edit and from EscolheCodigo after a search. The description
// is a separate field of the record, looked up from the code, so it can only be written while the
// record is being edited.
void TF_Entidade2_Cliente::dbeRegiaoVendaExit(TObject *)
{
    TField *codigo = Campo("SEQUENCIAL_REGIAO_VENDA");
    if (!EmEdicao() || codigo->IsNull())
        return;
    Campo("DESCRICAO_REGIAO")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.REGIAO_VENDA"), QStringLiteral("NOME"),
                                  QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), QString(),
                                  codigo->Value()));
}

void TF_Entidade2_Cliente::sbPesquisaSituacaoClick(TObject *)
{
    Foca(DBESITUACAO->Name());
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT /*PRG#4358*/ DESCRICAO \"Descrição\","
                                     " CODIGO_SITUACAO \"Código\""
                                     "  FROM ORLEX_FIN.SITUACAO_CLIENTE"
                                     " WHERE DESCRICAO LIKE :WordSearch ORDER BY DESCRICAO"));
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    // The choice goes straight to EscolheCodigo, with no status rule in between as in the region
    // search, since the button can be clicked only while that rule leaves it enabled.
    EscolheCodigo(F_PesquisaGlobal->Open(), "CODIGO_SITUACAO",
                  &TF_Entidade2_Cliente::DBESITUACAOExit, DBESITUACAO);
}

void TF_Entidade2_Cliente::DBESITUACAOExit(TObject *)
{
    TField *codigo = Campo("CODIGO_SITUACAO");
    if (!EmEdicao() || codigo->IsNull())
        return;
    Campo("DESCRICAO_SITUACAO")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.SITUACAO_CLIENTE"),
                                  QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_SITUACAO"),
                                  QString(), codigo->Value()));
}

void TF_Entidade2_Cliente::b_SetorClick(TObject *)
{
    Foca(DBEdit19->Name());
    // The first number after the SQL is the column that holds the result: 2 here, where the code
    // follows the description, and 1 in the route search, where the code comes first. Keep it in
    // step with the SELECT.
    EscolheCodigo(
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG#4358*/ DESCRICAO \"Descrição\","
                                               " CODIGO_SETOR_ENTREGA \"Código\""
                                               "  FROM ORLEX_VEN.SETOR_ENTREGA"),
                                2, 1, 1, pgWordSearch),
        "CODIGO_SETOR_ENTREGA", &TF_Entidade2_Cliente::DBEdit19Exit, DBEdit19);
}

void TF_Entidade2_Cliente::DBEdit19Exit(TObject *)
{
    TField *codigo = Campo("CODIGO_SETOR_ENTREGA");
    if (!EmEdicao() || codigo->IsNull())
        return;
    Campo("DESCRICAO_SETOR_ENTREGA")
        ->SetValue(
            PegaValorCampo(QStringLiteral("ORLEX_VEN.SETOR_ENTREGA"), QStringLiteral("DESCRICAO"),
                           QStringLiteral("CODIGO_SETOR_ENTREGA"), QString(), codigo->Value()));
}

void TF_Entidade2_Cliente::btnRotaClick(TObject *)
{
    Foca(edtRota->Name());
    // The code stored is that of the city and region pair, not of the city, so one city can be
    // offered several times with a different distance for each region.
    EscolheCodigo(F_PesquisaGlobal5->Open(
                      QStringLiteral("SELECT /*PRG#4358*/ CR.ID_CIDADE_REGIAO \"Código\","
                                     " CD.DESCRICAO \"Cidade\", CD.UF \"UF\","
                                     " CR.KM_ROTA \"Km Rota\""
                                     "  FROM ORLEX_FIN.CIDADE_REGIAO CR"
                                     "  JOIN ORLEX_FIN.CIDADE CD ON CD.ID_CIDADE = CR.ID_CIDADE"),
                      1, 2, 3, pgWordSearch),
                  "ID_CIDADE_REGIAO", &TF_Entidade2_Cliente::edtRotaExit, edtRota);
}

void TF_Entidade2_Cliente::edtRotaExit(TObject *)
{
    TField *codigo = Campo("ID_CIDADE_REGIAO");
    if (!EmEdicao() || codigo->IsNull())
        return;
    TField *texto = Campo("DESCRICAO_CIDADE_REGIAO");
    // Zero counts as no route: the text is emptied without a query and without the warning that an
    // unknown code brings.
    if (codigo->AsFloat() == 0) {
        texto->Clear();
        return;
    }
    const std::unique_ptr<TQuery> rota =
        AbreConsulta(QStringLiteral("SELECT /*PRG#4358*/ CD.DESCRICAO, CD.UF, CR.KM_ROTA"
                                    "  FROM ORLEX_FIN.CIDADE_REGIAO CR, ORLEX_FIN.CIDADE CD"
                                    " WHERE CR.ID_CIDADE_REGIAO = :ID_CIDADE_REGIAO"
                                    "   AND CD.ID_CIDADE = CR.ID_CIDADE"),
                     {{QStringLiteral("ID_CIDADE_REGIAO"), codigo->AsFloat()}});
    // An unknown code loses its old description, so the text never shows a route other than the
    // one typed. The warning does not refuse the code: it stays in the field and the user is free
    // to move on.
    if (rota->IsEmpty()) {
        texto->Clear();
        MessageDlg(QStringLiteral("ATENÇÃO! Rota não localizado, por favor verifique!"), mtWarning,
                   {mbOK}, 0);
        return;
    }
    // The text joins the three columns in the order of the SELECT. City Campinas, state SP and
    // distance 35 give "Campinas - SP - Km Rota 35".
    texto->SetAsString(rota->Fields(0)->AsString() + QStringLiteral(" - ") +
                       rota->Fields(1)->AsString() + QStringLiteral(" - ") +
                       QStringLiteral("Km Rota ") + rota->Fields(2)->AsString());
}

void TF_Entidade2_Cliente::b_JanelaEntregaClick(TObject *)
{
    Foca(dbeJanelaEntrega->Name());
    // Only active windows are offered. NVL turns a null ATIVO into 0, so a window with no flag
    // counts as inactive.
    EscolheCodigo(
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG#4358*/ DESCRICAO \"Descrição\","
                                               " ID_JANELA_ENTREGA \"Código\""
                                               "  FROM ORLEX_VEN.JANELA_ENTREGA"
                                               " WHERE NVL(ATIVO, 0) = 1"),
                                2, 1, 1, pgWordSearch),
        "ID_JANELA_ENTREGA", &TF_Entidade2_Cliente::dbeJanelaEntregaExit, dbeJanelaEntrega);
}

void TF_Entidade2_Cliente::dbeJanelaEntregaExit(TObject *)
{
    if (!EmEdicao())
        return;
    TField *codigo = Campo("ID_JANELA_ENTREGA");
    TField *texto = Campo("DESCRICAO_JANELA_ENTREGA");
    // An emptied code empties the description too, so removing the window from the customer leaves
    // no text behind.
    if (codigo->IsNull()) {
        texto->Clear();
        return;
    }
    // The extra condition is the same as in the search, so a typed code is looked up among the
    // active windows only. Change both together.
    texto->SetValue(PegaValorCampo(QStringLiteral("ORLEX_VEN.JANELA_ENTREGA"),
                                   QStringLiteral("DESCRICAO"), QStringLiteral("ID_JANELA_ENTREGA"),
                                   QStringLiteral(" NVL(ATIVO,0) = 1 "), codigo->Value()));
}

void TF_Entidade2_Cliente::b_tipo_cadastroClick(TObject *)
{
    Foca(DBEdit20->Name());
    // The registration types the user holds, the user bound by the session itself.
    EscolheCodigo(F_PesquisaGlobal5->Open(
                      QStringLiteral("SELECT /*PRG#4358*/ DISTINCT TC.DESCRICAO \"Descrição\","
                                     " TC.CODIGO \"Código\""
                                     "  FROM ORLEX_FIN.TIPO_CADASTRO TC"
                                     "  JOIN ORLEX_FIN.TIPO_CADASTRO_USUARIO TU"
                                     "    ON TU.ID_TIPO_CADASTRO = TC.ID_TIPO_CADASTRO"
                                     " WHERE TU.USUARIO = USER"
                                     " ORDER BY TC.CODIGO"),
                      2, 1, 1, pgWordSearch),
                  "CODIGO_TIPO_CADASTRO", &TF_Entidade2_Cliente::DBEdit20Exit, DBEdit20);
}

// The record keeps the type's CODIGO, not the ID_TIPO_CADASTRO that links types to users, so the
// lookup has to go by CODIGO.
void TF_Entidade2_Cliente::DBEdit20Exit(TObject *)
{
    TField *codigo = Campo("CODIGO_TIPO_CADASTRO");
    if (!EmEdicao() || codigo->IsNull())
        return;
    Campo("DESCRICAO_TIPO_CADASTRO")
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.TIPO_CADASTRO"),
                                  QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO"), QString(),
                                  codigo->Value()));
}

// One handler serves all the code edits: F3 presses the search button that belongs to the edit
// that sent the key. Other keys pass through unchanged.
void TF_Entidade2_Cliente::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    if (Sender == DBEdit20) {
        b_tipo_cadastro->Click();
        return;
    }
    // A new code edit with its own search needs a pair here, besides having this handler attached,
    // or F3 will do nothing in it.
    const std::pair<TObject *, TSpeedButton *> botoes[] = {{dbeRegiaoVenda, sbPesquisaRegiao},
                                                           {DBESITUACAO, sbPesquisaSituacao},
                                                           {DBEdit19, b_Setor},
                                                           {edtRota, btnRota},
                                                           {dbeJanelaEntrega, b_JanelaEntrega}};
    // The Enabled test makes F3 obey the same rules as the mouse: with the region or the status
    // locked, the key does not open its search.
    for (const auto &[edit, botao] : botoes)
        if (Sender == edit && botao->Enabled())
            botao->Click();
}

// ---- Government-entity kind -----------------------------------------------------------------

void TF_Entidade2_Cliente::TipoEnteCloseUp(TObject *)
{
    // Closing the list can happen while the record is only being browsed, and the reducer fields
    // written below need it in edit state.
    if (!EmEdicao())
        qryCliente->Edit();
    const int tipo = Campo("TPENTEGOV")->AsInteger();
    if (tipo != 0) {
        // The kind's percentage is copied into the record as a starting value, and the user can
        // still change it because the edit is enabled below. If the kind is not in the list, the
        // reducer keeps the value it had.
        if (Qr_TipoEnteGovernamental->Locate(QStringLiteral("CODIGO"), tipo))
            Campo("REDUTOR_TPENTE")
                ->SetValue(
                    Qr_TipoEnteGovernamental->FieldByName(QStringLiteral("PERCENTUAL_REDUCAO"))
                        ->Value());
    } else {
        // With no kind, the reducer goes to 0 and the operation type to null before both controls
        // are disabled, so no value from the former kind stays behind in fields the user can no
        // longer reach.
        Campo("REDUTOR_TPENTE")->SetAsFloat(0);
        Campo("TIPO_OPER_TPENTE")->Clear();
    }
    HabilitaRedutorTpente(tipo);
}

// ---- Billing postal code ----------------------------------------------------------------------

void TF_Entidade2_Cliente::dbeCEPExit(TObject *)
{
    if (!EmEdicao())
        return;
    const QString cep = Campo("CEP_COBRANCA")->AsString();
    // Without the web service the code is checked against the register's own tables, and the
    // street and district are opened for typing because nothing guarantees they can be filled.
    if (!WebServiceCep()) {
        HabilitaEnderecoCobranca(true);
        // The tests run in this order on purpose: an empty code is not validated, and a street
        // already filled in is kept, so leaving the edit again does not overwrite what the user
        // typed.
        if (!cep.isEmpty() && ValidaCEPCobranca(cep) &&
            Campo("ENDERECO_COBRANCA")->AsString().isEmpty())
            Campo("ENDERECO_COBRANCA")
                ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.CEP"),
                                          QStringLiteral("LOGRADOURO"), QStringLiteral("CEP"),
                                          QString(), cep));
        const bool achou =
            PoeCidadeDoCep(*qryCidade, cep, Campo("CIDADE_COBRANCA"), Campo("UF_COBRANCA"),
                           Configuracao("APROVACAO_LIMITE_CREDITO") == 1);
        // The city looked up above by the postal codes' own city key is the one checked.
        if (!cep.isEmpty() && !achou)
            MessageDlg(QStringLiteral("CEP Inválido!!"), mtWarning, {mbOK}, 0);
        return;
    }
    // The service answers 0 when the address was found and -1 when the code is unknown; other
    // values are treated as a communication failure.
    const int r = F_CEP->Consulta(cep);
    // A foreign entity may have a code the service does not know. It is accepted, and the address
    // fields are left as they are.
    if (r == -1 && Estrangeiro())
        return;
    // The steps below count on Recusa not returning: otherwise -1 would also reach the failure
    // message, and then the fill with data from no valid answer.
    if (r == -1)
        Recusa(QStringLiteral("CEP não encontrado!"), mtWarning, dbeCEP);
    if (r != 0)
        Recusa(QStringLiteral("Falha na Comunicação!"), mtError, dbeCEP);
    // The code is already in the field, since it was the one looked up, so only the address is
    // copied.
    PreencheCobrancaDoServico(false);
}

void TF_Entidade2_Cliente::dbeCEPKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && btnPesquisaCEPCobranca->Enabled())
        btnPesquisaCEPCobranca->Click();
}

// The billing address as the postal-code service found it (with its code when asked); the
// street and district can be typed only where the service gave none. The number takes the
// focus.
void TF_Entidade2_Cliente::PreencheCobrancaDoServico(bool comCep)
{
    // Reads what the last lookup left in the shared form, so call it only after Consulta or
    // Pesquisa returned 0 and with the record in edit state.
    const TDadosCEP &d = F_CEP->Dados;
    if (comCep)
        Campo("CEP_COBRANCA")->SetAsString(d.CEP);
    Campo("ENDERECO_COBRANCA")->SetAsString(d.Endereco);
    Campo("BAIRRO_COBRANCA")->SetAsString(d.Bairro);
    Campo("CIDADE_COBRANCA")->SetAsString(d.Municipio);
    Campo("UF_COBRANCA")->SetAsString(d.UF);
    // Each edit is judged by its own value. For a code covering a whole town, with an empty street
    // and district "Centro", the street opens in white for typing and the district is locked in
    // grey.
    for (auto [edit, valor] : {std::pair{dbeEndereco, &d.Endereco}, {dbeBairro, &d.Bairro}}) {
        edit->SetEnabled(valor->isEmpty());
        edit->SetColor(valor->isEmpty() ? clWhite : clMenu);
    }
    Foca(DBENUMERO->Name());
}

void TF_Entidade2_Cliente::sbPesquisaCEPClick(TObject *)
{
    Foca(dbeCEP->Name());
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT /*PRG#4358*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\","
                       " C.DESCRICAO \"Cidade\", C.UF \"Estado\""
                       "  FROM ORLEX_FIN.CEP CEP"
                       "  JOIN ORLEX_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE"),
        1, 3, 1, pgWordSearch);
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        qryCliente->Edit();
    Campo("CEP_COBRANCA")->SetAsString(escolha.toString());
    // The chosen code takes the same path as a typed one, so the validation, street and city steps
    // exist only in the exit handler. The field must be set first, because the handler reads the
    // code from it.
    dbeCEPExit(dbeCEP);
}

void TF_Entidade2_Cliente::btnPesquisaCEPCobrancaClick(TObject *Sender)
{
    // The handler makes its own test, so a call that does not come from a mouse click also
    // respects a disabled button.
    if (!btnPesquisaCEPCobranca->Enabled())
        return;
    // The button has two sources: with no web service it falls back to the search in the
    // register's own postal code table.
    if (!WebServiceCep()) {
        sbPesquisaCEPClick(Sender);
        return;
    }
    const int r = F_CEP->Pesquisa();
    // This result leaves before Edit, so the record is neither changed nor put into edit state.
    if (r == -2)
        return;
    if (!EmEdicao())
        qryCliente->Edit();
    // Here the outcome is only shown and the focus returned to the code, as no edit is being left
    // that could be refused. For a foreign entity the missing code passes without a message.
    if (r == -1) {
        if (!Estrangeiro()) {
            MessageDlg(QStringLiteral("CEP não encontrado!"), mtWarning, {mbOK}, 0);
            Foca(dbeCEP->Name());
        }
        return;
    }
    if (r != 0) {
        MessageDlg(QStringLiteral("Falha na Comunicação!"), mtError, {mbOK}, 0);
        Foca(dbeCEP->Name());
        return;
    }
    // Unlike the exit handler, the code itself came from the search, so it is written together
    // with the address.
    PreencheCobrancaDoServico(true);
}

// ---- Coordinates and the map ------------------------------------------------------------------

namespace orlex::partners {

// Decides from the key and the text as it stood before the key. Typing -23.5 passes: the minus
// meets an empty text, the point meets "-23", and the rest are digits. A second point or a later
// minus is refused, and so is a comma.
bool TeclaCoordenadaAceita(QChar tecla, const QString &texto)
{
    switch (tecla.unicode()) {
    case 0x03: // Ctrl+C
    case 0x16: // Ctrl+V
    case 0x18: // Ctrl+X
    case 0x08: // backspace
    case 0x0D: // Enter
    case 0x0F: // Ctrl+O
        return true;
    case '-':
        return texto.isEmpty();
    case '.':
        return !texto.contains(u'.');
    default:
        return tecla >= u'0' && tecla <= u'9';
    }
}

QString EnderecoMapa(const QString &latitude, const QString &longitude)
{
    // Each value is encoded on its own, and the comma that separates them is added afterwards, so
    // it stays literal. Digits, minus and point pass unchanged, while a space becomes %20 and an
    // ampersand %26, which keeps a value from starting another query key.
    auto codifica = [](const QString &valor) {
        return QString::fromLatin1(QUrl::toPercentEncoding(valor));
    };
    // Latitude comes first: -23.5 and -46.6 end the address with "query=-23.5,-46.6".
    return QLatin1String(cliente_dados::EnderecoServicoMapa) +
           QStringLiteral("/maps/search/?api=1&query=") + codifica(latitude) + u',' +
           codifica(longitude);
}

} // namespace orlex::partners

void TF_Entidade2_Cliente::CoordenadaKeyPress(TObject *Sender, QChar &Key)
{
    // A sender that is not a TDBEdit gives a null pointer and is treated as an empty text, so
    // minus and point are then accepted.
    const auto *edit = dynamic_cast<TDBEdit *>(Sender);
    // The key comes by reference, and replacing it with the null character is how a refused key is
    // dropped before it reaches the edit.
    if (!TeclaCoordenadaAceita(Key, edit ? edit->Text() : QString()))
        Key = QChar();
}

void TF_Entidade2_Cliente::AbreMapa(TDBEdit *latitude, TDBEdit *longitude)
{
    // The text is taken from the edits and not from the dataset, so the map works without edit
    // state. Trimming makes a value of blanks count as missing, and both coordinates are required.
    const QString lat = latitude->Text().trimmed();
    const QString lon = longitude->Text().trimmed();
    if (lat.isEmpty() || lon.isEmpty()) {
        MessageDlg(QStringLiteral("Atenção! Os campos Latitude e Longitude precisam estar "
                                  "informados para que seja possível Visualizar a Localização "
                                  "no Mapa."),
                   mtWarning, {mbOK}, 0);
        return;
    }
    AbreEnderecoWeb(EnderecoMapa(lat, lon));
}

// The billing address and the main address each have their own pair of coordinates; the two
// buttons differ only in the pair they hand to AbreMapa.
void TF_Entidade2_Cliente::btnMapsCobrancaClick(TObject *)
{
    AbreMapa(dbeLatitudeCobranca, dbeLongitudeCobranca);
}

void TF_Entidade2_Cliente::btnMapsPrincipalClick(TObject *)
{
    AbreMapa(dbeLatitude, dbeLongitude);
}
