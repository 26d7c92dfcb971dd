/*
 * Searches the cheques of one company by key, by bank data or by CMC-7 code, and opens the chosen
 * one in a detail form for change or deletion. Pesquisa turns the edits of the current criterion
 * into a condition with bound values and puts it at a marker in the saved list text; AbreCheque
 * puts the same condition into the query of the single record. A packet from the cheque reader
 * fills the edits and runs the same search. Record changes are cached and go through an update
 * object, after AntesDeGravar has checked them. FormCreate must run before a search, since it
 * saves the list text.
 */
#include "collection/U_Cheque.h"

#include "collection/ChequeConsultas.h"
#include "collection/U_Cheque_Detalhe.h"
#include "collection/U_LeitorCheque.h"
#include "frame/Consultas.h"
#include "frame/MascarasLista.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScopeGuards.h"

ORLEX_HANDLERS(TF_Cheque, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_PesquisaClick),
               ORLEX_HANDLER(B_PortaClick), ORLEX_HANDLER(B_AlteraClick),
               ORLEX_HANDLER(B_ExcluiClick), ORLEX_HANDLER(B_PrintClick),
               ORLEX_HANDLER(ComboBox1Change), ORLEX_HANDLER(Combo_EmpresaChange),
               ORLEX_HANDLER(CheckBoxClick), ORLEX_HANDLER(CriterioExit))

namespace {

const QString BaseDados = QStringLiteral("Data_Base");
// An SQL line comment, so a query runs as it stands when no criterion replaces it. It needs a line
// of its own in both texts: whatever followed it on that line would be commented out.
const QString Marcador = QStringLiteral("--#CRITERIO_EXTRA#");

// Positions of the items in ComboBox1. The combo's order must match, because Pesquisa,
// ComboBox1Change and RecebeLeitura all switch on them.
enum { CriterioChave = 0, CriterioNumero = 1, CriterioBarra = 2 };

using orlex::collection::Configuracao;
using orlex::collection::ContasDaEmpresa;
using orlex::collection::Valor;
using orlex::frame::NovaConsulta;

// The whole part of a TDateTime is the day, so this drops the time and lets due dates be compared
// by day, on the server's clock and not the workstation's.
TDateTime Hoje()
{
    return std::floor(PegaDataServidor());
}

} // namespace

TF_Cheque::TF_Cheque(TComponent *owner) : TF_EntryGrid2(owner)
{
    Q_Grid = NovaConsulta(this, "Q_Grid");
    orlex::frame::MascaraListas(Q_Grid, {}, {"CODIGO_BANCO"});
    // The three states part the cheques by settlement and due day: on the 10th, an unsettled
    // cheque due on the 10th is open and one due on the 9th is overdue. A null state parameter
    // counts as marked. The plain joins leave out a cheque whose item, customer, bank or either
    // company has no row, while the outer joins keep one without issuer, representative, currency,
    // species or cost object.
    Q_Grid->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG #3479*/ CP.SEQUENCIAL_CHEQUE_PRE, CP.CODIGO_CLIENTE, CP.CODIGO_TIPO_BAIXA,\n"
        "       CP.CODIGO_BANCO, CP.NUMERO_CHEQUE, CP.NUMERO_CONTA, CP.VALOR, CP.VENCIMENTO,\n"
        "       CP.DATA_BAIXA, CP.VALOR_BAIXADO, CP.CODIGO_AGENCIA, CP.PORTADOR,\n"
        "       CP.CODIGO_EMPRESA, CP.CODIGO_CLIENTE_EMITENTE, CP.CODIGO_BARRA,\n"
        "       EM.DESCRICAO EMPENHO, C.RAZAO_SOCIAL CLIENTE, CE.RAZAO_SOCIAL EMITENTE, I.CIFRA,\n"
        "       ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CP.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE))"
        " VALOR_ABERTO,\n"
        "       ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(CP.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE))"
        " VALOR_ATUALIZADO\n"
        "  FROM ORLEX_FIN.CHEQUE_PRE CP\n"
        "  LEFT JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = CP.CODIGO_INDICE\n"
        "  JOIN ORLEX_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CP.CODIGO_EMPENHO\n"
        "  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CP.CODIGO_CLIENTE\n"
        "  LEFT JOIN ORLEX_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = CP.CODIGO_CLIENTE_EMITENTE\n"
        "  JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = CP.CODIGO_EMPRESA\n"
        "  JOIN ORLEX_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = CP.CODIGO_EMPRESA_LOCAL\n"
        "  JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = CP.CODIGO_BANCO\n"
        "  LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = "
        "CP.CODIGO_REPRESENTANTE\n"
        "  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ES\n"
        "    ON ES.SEQUENCIAL_ESPECIE_TITULO = CP.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN ORLEX_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = CP.CODIGO_OBJETO_CUSTO\n"
        " WHERE CP.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "/*1*/\n"
        "   AND ((NVL(:ABERTO, 'S') = 'S' AND CP.DATA_BAIXA IS NULL\n"
        "         AND CP.VENCIMENTO >= TRUNC(SYSDATE))\n"
        "     OR (NVL(:LIQUIDADO, 'S') = 'S' AND CP.DATA_BAIXA IS NOT NULL)\n"
        "     OR (NVL(:VENCIDO, 'S') = 'S' AND CP.DATA_BAIXA IS NULL\n"
        "         AND CP.VENCIMENTO < TRUNC(SYSDATE)))\n"
        "/*2*/\n"
        "--#CRITERIO_EXTRA#\n"
        " ORDER BY CP.VENCIMENTO, CP.SEQUENCIAL_CHEQUE_PRE"));
    DS_Grid = new TDataSource(this);
    DS_Grid->SetName(QStringLiteral("DS_Grid"));
    DS_Grid->SetDataSet(Q_Grid);

    Q_Cheque = NovaConsulta(this, "Q_Cheque");
    // Posted changes wait in the cache until they are applied. UPD_Cheque supplies the statements,
    // because the record is read from a view with computed columns beside it.
    Q_Cheque->SetCachedUpdates(true);
    // Uses the alias CP like the list, so a condition written for one text fits the other. The
    // text is kept apart because AbreCheque starts from it each time; without that, an earlier
    // criterion would still stand where the marker was.
    FSqlCheque = QStringLiteral(
        "SELECT /*PRG #3479*/ CP.*,\n"
        "       SUBSTR(TRIM(ORLEX_FIN.PKG_CHEQUE_PRE.ORIGEM_CHEQUE_PRE(CP.SEQUENCIAL_CHEQUE_PRE)),"
        " 1, 2048) ORIGEM,\n"
        "       ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CP.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE))"
        " VALOR_ABERTO,\n"
        "       ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(CP.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE))"
        " VALOR_ATUALIZADO\n"
        "  FROM ORLEX_FIN.V_CHEQUE_PRE CP\n"
        " WHERE CP.SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE\n"
        "   AND CP.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "--#CRITERIO_EXTRA#");
    Q_Cheque->SQL()->SetText(FSqlCheque);
    UPD_Cheque = new TUpdateSQL(this);
    UPD_Cheque->SetName(QStringLiteral("UPD_Cheque"));
    // An edit does not write CODIGO_EMPRESA, DATA_BAIXA or the creation user and date, so a change
    // to those fields is not stored by this statement. The row is found by the key as it was read
    // (OLD_), and TRUNC takes any time off the two due dates.
    UPD_Cheque->ModifySQL()->SetText(QStringLiteral(
        "UPDATE ORLEX_FIN.CHEQUE_PRE SET\n"
        "  CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE = :CODIGO_CLIENTE,\n"
        "  CODIGO_CLIENTE_EMITENTE = :CODIGO_CLIENTE_EMITENTE,\n"
        "  CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE,\n"
        "  CODIGO_REPRESENTANTE_BAIXA = :CODIGO_REPRESENTANTE_BAIXA,\n"
        "  CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,\n"
        "  CODIGO_TIPO_BAIXA = :CODIGO_TIPO_BAIXA, CODIGO_BANCO = :CODIGO_BANCO,\n"
        "  CODIGO_AGENCIA = :CODIGO_AGENCIA, SEQUENCIAL_AGENCIA = :SEQUENCIAL_AGENCIA,\n"
        "  NUMERO_CONTA = :NUMERO_CONTA, NUMERO_CHEQUE = :NUMERO_CHEQUE,\n"
        "  CODIGO_BARRA = :CODIGO_BARRA, TIPO_PESSOA = :TIPO_PESSOA, CPF = :CPF,\n"
        "  VALOR = NVL(:VALOR, 0), ACRESCIMO = :ACRESCIMO, DESCONTO = :DESCONTO,\n"
        "  VALOR_BAIXADO = NVL(:VALOR_BAIXADO, 0), DATA = :DATA,\n"
        "  VENCIMENTO_ORIGINAL = TRUNC(:VENCIMENTO_ORIGINAL), VENCIMENTO = TRUNC(:VENCIMENTO),\n"
        "  DATA_DEVOLUCAO = :DATA_DEVOLUCAO, SITUACAO_CHEQUE = :SITUACAO_CHEQUE,\n"
        "  SEQUENCIAL_BORDERO_CHEQUE = :SEQUENCIAL_BORDERO_CHEQUE, CUSTODIA = :CUSTODIA,\n"
        "  SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, PORTADOR = :PORTADOR,\n"
        "  OBSERVACAO = :OBSERVACAO, CODIGO_INDICE = :CODIGO_INDICE\n"
        " WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE"));
    // The column list and the VALUES list must keep the same order. VALOR_BAIXADO gets no default
    // in NovoCheque; the NVL here stores 0 for it.
    UPD_Cheque->InsertSQL()->SetText(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA,\n"
        "  CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_CLIENTE_EMITENTE, CODIGO_REPRESENTANTE,\n"
        "  CODIGO_REPRESENTANTE_BAIXA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_TIPO_BAIXA,\n"
        "  CODIGO_BANCO, CODIGO_AGENCIA, SEQUENCIAL_AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE,\n"
        "  CODIGO_BARRA, TIPO_PESSOA, CPF, VALOR, ACRESCIMO, DESCONTO, VALOR_BAIXADO, DATA,\n"
        "  VENCIMENTO_ORIGINAL, VENCIMENTO, DATA_BAIXA, DATA_DEVOLUCAO, SITUACAO_CHEQUE,\n"
        "  SEQUENCIAL_BORDERO_CHEQUE, CUSTODIA, SEQUENCIAL_ESPECIE_TITULO, PORTADOR, OBSERVACAO,\n"
        "  CODIGO_INDICE, USUARIO_CRIACAO, DATA_CRIACAO)\n"
        "VALUES (:SEQUENCIAL_CHEQUE_PRE, :CODIGO_EMPRESA,\n"
        "  :CODIGO_EMPRESA_LOCAL, :CODIGO_CLIENTE, :CODIGO_CLIENTE_EMITENTE, "
        ":CODIGO_REPRESENTANTE,\n"
        "  :CODIGO_REPRESENTANTE_BAIXA, :CODIGO_EMPENHO, :CODIGO_OBJETO_CUSTO, "
        ":CODIGO_TIPO_BAIXA,\n"
        "  :CODIGO_BANCO, :CODIGO_AGENCIA, :SEQUENCIAL_AGENCIA, :NUMERO_CONTA, :NUMERO_CHEQUE,\n"
        "  :CODIGO_BARRA, :TIPO_PESSOA, :CPF, NVL(:VALOR, 0), :ACRESCIMO, :DESCONTO,\n"
        "  NVL(:VALOR_BAIXADO, 0), :DATA, TRUNC(:VENCIMENTO_ORIGINAL), TRUNC(:VENCIMENTO),\n"
        "  :DATA_BAIXA, :DATA_DEVOLUCAO, :SITUACAO_CHEQUE, :SEQUENCIAL_BORDERO_CHEQUE, :CUSTODIA,\n"
        "  :SEQUENCIAL_ESPECIE_TITULO, :PORTADOR, :OBSERVACAO, :CODIGO_INDICE,\n"
        "  :USUARIO_CRIACAO, :DATA_CRIACAO)"));
    UPD_Cheque->DeleteSQL()->SetText(
        QStringLiteral("DELETE FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = "
                       ":OLD_SEQUENCIAL_CHEQUE_PRE"));
    Q_Cheque->SetUpdateObject(UPD_Cheque);
    Q_Cheque->OnNewRecord = [this](TDataSet *d) { NovoCheque(d); };
    Q_Cheque->BeforePost = [this](TDataSet *d) { AntesDeGravar(d); };
    DS_Cheque = new TDataSource(this);
    DS_Cheque->SetName(QStringLiteral("DS_Cheque"));
    DS_Cheque->SetDataSet(Q_Cheque);

    Q_Empresa = NovaConsulta(this, "Q_Empresa");
    Q_Empresa->SQL()->SetText(QStringLiteral(
        "SELECT '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL TEXTO,\n"
        "       CODIGO_EMPRESA\n"
        "  FROM ORLEX_FIS.EMPRESA\n"
        " WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
        " ORDER BY 1"));

    Leitor = new TLeitorCheque(this);
    // A packet counts only while this form is the active one, so a cheque read with another window
    // in front does not change the search behind it.
    Leitor->OnLeitura = [this](const QString &pacote) {
        if (Screen->ActiveForm() == this)
            RecebeLeitura(pacote);
    };
}

TF_Cheque::~TF_Cheque()
{
    // Done first, while the controls still exist, because the packet handler writes to them.
    Leitor->Solta();
}

void TF_Cheque::FormCreate(TObject *Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_Grid;
    // Saved with the marker still in it. Pesquisa rebuilds the list from this text each time, so a
    // search before this point would have no statement to run.
    sql_anterior = Q_Grid->SQL()->Text();
    F_Cheque_Detalhe = TF_Cheque_Detalhe::Create(this);
    F_Cheque_Detalhe->Lista = this;
    Leitor->MostraEstadoEm(Led_Leitor);
    // The order of the tests decides the colour: white for the selected row while the grid has the
    // focus, black for a settled cheque, red for an unsettled one due before today and blue for
    // the rest, which includes one due today or without a due date. Values are read by row number,
    // since the row being painted need not be the current one.
    DBGrid1->OnGetCellColors = [this](TObject *, int RecNo, TColumn *, bool Selected, TColor &,
                                      TColor &TextColor) {
        if (Selected && DBGrid1->Focused()) {
            TextColor = clWhite;
            return;
        }
        const QVariant baixa =
            Q_Grid->RowValue(RecNo, Q_Grid->FieldByName(QStringLiteral("DATA_BAIXA")));
        if (!baixa.isNull() && !baixa.toString().isEmpty()) {
            TextColor = clBlack;
            return;
        }
        const QVariant vencimento =
            Q_Grid->RowValue(RecNo, Q_Grid->FieldByName(QStringLiteral("VENCIMENTO")));
        TextColor =
            !vencimento.isNull() && std::floor(orlex::db::VariantToDateTime(vencimento)) < Hoje()
                ? clRed
                : clBlue;
    };
    PreencheEmpresas();
    B_Novo->SetVisible(false);
    Novo1->SetVisible(false);
}

void TF_Cheque::PreencheEmpresas()
{
    Q_Empresa->Close();
    Q_Empresa->Open();
    QStringList textos;
    QVariantList codigos;
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next()) {
        textos << Q_Empresa->FieldByName(QStringLiteral("TEXTO"))->AsString();
        codigos << Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    }
    Combo_Empresa->SetItems(textos);
    Combo_Empresa->SetTag(0);
    const double atual = PegaEmpresa().toDouble();
    // The codes run parallel to the combo's items, filled in the same pass, and EmpresaEscolhida
    // finds a code by the item's index; neither list may be sorted or filtered alone. When the
    // current company is not among them, the loop below selects nothing.
    FCodigosEmpresa = codigos;
    for (int i = 0; i < codigos.size(); ++i)
        if (codigos[i].toDouble() == atual)
            Combo_Empresa->SetItemIndex(i);
}

double TF_Cheque::EmpresaEscolhida() const
{
    // With no item chosen the result is 0: Pesquisa then looks for company 0, while NovoCheque
    // falls back on the current company.
    const int i = Combo_Empresa->ItemIndex();
    return i >= 0 && i < FCodigosEmpresa.size() ? FCodigosEmpresa[i].toDouble() : 0;
}

void TF_Cheque::FormShow(TObject *Sender)
{
    ComboBox1->SetItemIndex(CriterioNumero);
    // Called directly so that the right edits show whether or not setting the index fires the
    // event. It also clears the cheque number before the first search.
    ComboBox1Change(ComboBox1);
    Pesquisa();
    TF_EntryGrid2::FormShow(Sender);
    // Set after the base FormShow, so both stay disabled whatever that handler did to them.
    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    utiliza_leitor_cheque = UtilizaLeitorCheque() ? 1 : 0;
    B_Porta->SetVisible(utiliza_leitor_cheque == 1);
    Led_Leitor->SetVisible(utiliza_leitor_cheque == 1);
    if (utiliza_leitor_cheque == 1)
        Leitor->Configura();
    AtualizaBotoes();
}

void TF_Cheque::FormClose(TObject *, TCloseAction &)
{
    if (utiliza_leitor_cheque == 1)
        Leitor->Fecha();
}

void TF_Cheque::AtualizaBotoes()
{
    // The change button follows the rows found; deletion has its own test for an empty list in
    // B_ExcluiClick.
    const bool linhas = Q_Grid->Active() && !Q_Grid->IsEmpty();
    B_Altera->SetEnabled(linhas);
    Altera1->SetEnabled(linhas);
}

// The criterion of the search, with its values as parameters: the key, the cheque's bank,
// agency, account and number, or its CMC-7 code (cleaned first).
void TF_Cheque::Pesquisa()
{
    TCursorGuard ampulheta;
    // Text and values are cleared together because AbreCheque uses them again later, so both must
    // come from the same search.
    CriterioExtra.clear();
    FValoresCriterio.clear();
    QStringList condicoes;
    // Adds a condition together with the value of its parameter, so AplicaCriterio has a value for
    // each parameter it brings into the text.
    auto condicao = [&](const QString &texto, const QString &parametro, const QVariant &valor) {
        condicoes << texto;
        FValoresCriterio.emplace_back(parametro, valor);
    };
    switch (ComboBox1->ItemIndex()) {
    case CriterioChave: {
        const QString texto = Edit1->Text().trimmed();
        // An empty key or 0 sets no condition. The conversion comes before the grid is closed, so
        // if it raises, the list shown before stays.
        const double chave = texto.isEmpty() ? 0 : StrToFloat(texto);
        if (chave > 0)
            condicao(QStringLiteral("CP.SEQUENCIAL_CHEQUE_PRE = :P_CHAVE"),
                     QStringLiteral("P_CHAVE"), chave);
        break;
    }
    case CriterioNumero:
        // Filled edits are combined with AND and blank ones skipped: bank 237 and cheque 1234 give
        // "AND CP.CODIGO_BANCO = :P_BANCO" and, on the next line, "AND CP.NUMERO_CHEQUE =
        // :P_CHEQUE". The bank is bound as a number, the other three as text without outer blanks.
        if (!edBanco->Text().trimmed().isEmpty())
            condicao(QStringLiteral("CP.CODIGO_BANCO = :P_BANCO"), QStringLiteral("P_BANCO"),
                     StrToFloat(edBanco->Text().trimmed()));
        if (!edAgencia->Text().trimmed().isEmpty())
            condicao(QStringLiteral("CP.CODIGO_AGENCIA = :P_AGENCIA"), QStringLiteral("P_AGENCIA"),
                     edAgencia->Text().trimmed());
        if (!edConta->Text().trimmed().isEmpty())
            condicao(QStringLiteral("CP.NUMERO_CONTA = :P_CONTA"), QStringLiteral("P_CONTA"),
                     edConta->Text().trimmed());
        if (!edCheque->Text().trimmed().isEmpty())
            condicao(QStringLiteral("CP.NUMERO_CHEQUE = :P_CHEQUE"), QStringLiteral("P_CHEQUE"),
                     edCheque->Text().trimmed());
        break;
    case CriterioBarra:
        if (!Edit8->Text().isEmpty()) {
            // The cleaned code goes back into the edit, so what the user sees is also what is
            // bound.
            Edit8->SetText(LimpaCMC7(Edit8->Text()));
            condicao(QStringLiteral("CP.CODIGO_BARRA = :P_CODIGO_BARRA"),
                     QStringLiteral("P_CODIGO_BARRA"), Edit8->Text());
        }
        break;
    }
    if (!condicoes.isEmpty())
        CriterioExtra = QStringLiteral("   AND ") + condicoes.join(QStringLiteral("\n   AND "));

    Q_Grid->Close();
    // Starts again from the text with the marker, as the statement last run may hold an earlier
    // criterion in its place. The company and the states are bound after AplicaCriterio, once the
    // text is final.
    Q_Grid->SQL()->SetText(sql_anterior);
    AplicaCriterio(Q_Grid);
    Q_Grid->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(EmpresaEscolhida());
    const QString texto = Q_Grid->SQL()->Text();
    const std::pair<const char *, TCheckBox *> estados[] = {
        {"ABERTO", CheckBox1}, {"LIQUIDADO", CheckBox2}, {"VENCIDO", CheckBox3}};
    // The states apply on top of the criterion: a cheque looked up by its key stays hidden while
    // the box of its state is cleared.
    for (const auto &[nome, caixa] : estados)
        if (texto.contains(QLatin1String(nome), Qt::CaseInsensitive))
            Q_Grid->ParamByName(QLatin1String(nome))
                ->SetValue(caixa->Checked() ? QStringLiteral("S") : QStringLiteral("N"));
    Q_Grid->Open();
    for (const char *dinheiro : {"VALOR", "VALOR_BAIXADO", "VALOR_ABERTO", "VALOR_ATUALIZADO"})
        if (TField *f = Q_Grid->FindField(QLatin1String(dinheiro)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    AtualizaBotoes();
}

// The current criterion at the query's marker, with its values bound.
void TF_Cheque::AplicaCriterio(TQuery *query)
{
    if (CriterioExtra.isEmpty())
        return;
    QString texto = query->SQL()->Text();
    texto.replace(Marcador, CriterioExtra);
    query->SQL()->SetText(texto);
    // The criterion's parameters exist only once the new text is set, so the values come last.
    for (const auto &[nome, valor] : FValoresCriterio)
        query->ParamByName(nome)->SetValue(valor);
}

void TF_Cheque::AbreCheque(const QVariant &sequencial, const QVariant &empresa)
{
    Q_Cheque->Close();
    Q_Cheque->SQL()->SetText(FSqlCheque);
    // The condition of the last search narrows the record query too, so a cheque that has since
    // stopped meeting it comes back as an empty result, even though its key is right.
    AplicaCriterio(Q_Cheque);
    Q_Cheque->ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->SetValue(sequencial);
    Q_Cheque->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    Q_Cheque->Open();
    // The names beside the codes come from outer joins and are written only for display; the
    // table's own rules are the database's.
    for (int i = 0; i < Q_Cheque->FieldCount(); ++i)
        Q_Cheque->Fields(i)->SetRequired(false);
    for (const char *dinheiro :
         {"VALOR", "ACRESCIMO", "DESCONTO", "VALOR_BAIXADO", "VALOR_ABERTO", "VALOR_ATUALIZADO"})
        if (TField *f = Q_Cheque->FindField(QLatin1String(dinheiro)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
}

void TF_Cheque::B_PesquisaClick(TObject *)
{
    Pesquisa();
}

void TF_Cheque::CriterioExit(TObject *)
{
    Pesquisa();
}

void TF_Cheque::Combo_EmpresaChange(TObject *)
{
    Pesquisa();
}

void TF_Cheque::ComboBox1Change(TObject *)
{
    const int criterio = ComboBox1->ItemIndex();
    Edit1->SetVisible(criterio == CriterioChave);
    Edit8->SetVisible(criterio == CriterioBarra);
    for (TControl *c : std::initializer_list<TControl *>{edBanco, edAgencia, edConta, edCheque,
                                                         lbBanco, lbAgencia, lbConta, lbCheque})
        c->SetVisible(criterio == CriterioNumero);
    if (criterio == CriterioChave)
        Edit1->Clear();
    // Only the number is cleared; bank, agency and account stay, so the next cheque of the same
    // account needs just its number.
    if (criterio == CriterioNumero)
        edCheque->Clear();
    if (criterio == CriterioBarra) {
        Edit8->Clear();
        if (Visible())
            Edit8->SetFocus();
    }
}

// At least one status box stays marked: clearing the last one marks "Liquidados" when it was
// "Abertos", else "Abertos" again. The list is not re-run.
void TF_Cheque::CheckBoxClick(TObject *Sender)
{
    if (FMarcando || CheckBox1->Checked() || CheckBox2->Checked() || CheckBox3->Checked())
        return;
    // Setting the other box can fire this handler again; the flag makes the nested call return at
    // once.
    FMarcando = true;
    (Sender == CheckBox1 ? CheckBox2 : CheckBox1)->SetChecked(true);
    FMarcando = false;
}

void TF_Cheque::B_PortaClick(TObject *)
{
    Leitor->MostraConfiguracao();
}

void TF_Cheque::RecebeLeitura(const QString &pacote)
{
    // Decoding comes before an edit is touched, so an unreadable packet shows the message and
    // leaves edits and list as they were. The search stands outside the try, which keeps its own
    // errors from being shown as reading errors.
    try {
        const TLeituraCheque leitura = LeCodigoCheque(pacote);
        switch (ComboBox1->ItemIndex()) {
        case CriterioNumero:
            edBanco->SetText(leitura.Banco);
            edAgencia->SetText(leitura.Agencia);
            edCheque->SetText(leitura.NumeroCheque);
            edConta->SetText(leitura.Conta);
            break;
        case CriterioBarra:
            Edit8->SetText(leitura.Codigo);
            break;
        // Under the key criterion the packet fills no edit, yet the search below still runs.
        default:
            break;
        }
    } catch (const std::exception &) {
        MessageDlg(QStringLiteral("Erro na leitura do cheque!"), mtError, {mbOK}, 0);
        return;
    }
    Pesquisa();
}

void TF_Cheque::B_AlteraClick(TObject *Sender)
{
    if (!B_Altera->Enabled() || Q_Grid->IsEmpty())
        return;
    TF_EntryGrid2::B_AlteraClick(Sender);
    AbreCheque(Q_Grid->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsVariant(),
               Q_Grid->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsVariant());
    // The detail form works on Q_Cheque, so AbreCheque must have opened it on the selected row
    // before this call.
    F_Cheque_Detalhe->AlteraRegistro(Q_Cheque);
    if (utiliza_leitor_cheque == 1)
        Leitor->Configura();
}

void TF_Cheque::B_ExcluiClick(TObject *Sender)
{
    if (Q_Grid->IsEmpty())
        return;
    TF_EntryGrid2::B_ExcluiClick(Sender);
    AbreCheque(Q_Grid->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsVariant(),
               Q_Grid->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsVariant());
    F_Cheque_Detalhe->ExcluiRegistro(Q_Cheque);
    // The list is a separate query and may still hold the deleted row, so it is run again,
    // whatever the outcome in the detail form.
    Pesquisa();
}

void TF_Cheque::B_PrintClick(TObject *Sender)
{
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

// Insert defaults of a new cheque.
void TF_Cheque::NovoCheque(TDataSet *d)
{
    auto campo = [d](const char *nome) { return d->FieldByName(QLatin1String(nome)); };
    const double sequencial = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CHEQUE_PRE"));
    campo("SEQUENCIAL_CHEQUE_PRE")->SetAsFloat(sequencial);
    // The record query's key parameter now names the new cheque instead of the one opened before.
    Q_Cheque->ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->SetValue(sequencial);
    const double empresa = EmpresaEscolhida() != 0 ? EmpresaEscolhida() : PegaEmpresa().toDouble();
    campo("CODIGO_EMPRESA")->SetAsFloat(empresa);
    TQuery especie;
    especie.SetDatabaseName(BaseDados);
    especie.SQL()->SetText(
        QStringLiteral("SELECT E.CODIGO_ESPECIE, E.DESCRICAO\n"
                       "  FROM ORLEX_FIN.PARAMETROS P\n"
                       "  JOIN ORLEX_FIN.ESPECIE_TITULO E\n"
                       "    ON E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_CHEQUE\n"
                       " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    especie.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
    especie.Open();
    // Without a configured species the code stays blank. Only code and description are set here;
    // AntesDeGravar looks up the key from the code.
    if (!especie.IsEmpty()) {
        campo("CODIGO_ESPECIE")->SetAsString(especie.Fields(0)->AsString());
        campo("DESCRICAO_ESPECIE")->SetAsString(especie.Fields(1)->AsString());
    }
    const QVariant nome =
        PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                       QStringLiteral("CODIGO_EMPRESA"), QString(), empresa);
    campo("RAZAO_SOCIAL_EMPRESA")->SetAsVariant(nome);
    campo("CODIGO_EMPRESA_LOCAL")->SetAsFloat(empresa);
    campo("RAZAO_SOCIAL_LOCAL")->SetAsVariant(nome);
    campo("DATA")->SetAsDateTime(Hoje());
    for (const char *zero : {"VALOR", "ACRESCIMO", "DESCONTO", "CUSTODIA"})
        campo(zero)->SetAsFloat(0);
    campo("CODIGO_INDICE")->SetAsVariant(PegaConfiguracao(QStringLiteral("MOEDA_NACIONAL")));
    campo("USUARIO_CRIACAO")->SetAsString(PegaUsuario());
    campo("DATA_CRIACAO")->SetAsDateTime(PegaDataServidor());
    Pesquisa();
}

// The checks before a cheque is posted, in order; each failure shows its message and aborts.
void TF_Cheque::AntesDeGravar(TDataSet *d)
{
    auto campo = [d](const char *nome) { return d->FieldByName(QLatin1String(nome)); };
    // 1. The species key of the species code.
    campo("SEQUENCIAL_ESPECIE_TITULO")
        ->SetAsVariant(
            Valor({QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO"),
                   QStringLiteral("  FROM ORLEX_FIN.ESPECIE_TITULO"),
                   QStringLiteral(" WHERE CODIGO_ESPECIE = :CODIGO_ESPECIE")},
                  {{QStringLiteral("CODIGO_ESPECIE"), campo("CODIGO_ESPECIE")->AsString()}}));

    // 2. The revenue item's group is of revenues or non-operating items.
    const bool unificado = Configuracao("PLANO_CONTAS_UNIFICADO") == 1;
    const QVariant empenho = campo("CODIGO_EMPENHO")->AsVariant();
    // A cheque without an item gives an empty type and fails the test below, so the item is in
    // effect required.
    const QString tipoGrupo =
        campo("CODIGO_EMPENHO")->IsNull()
            ? QString()
            : Valor({QStringLiteral("SELECT G.TIPO"), QStringLiteral("  FROM ORLEX_GER.EMPENHO E"),
                     QStringLiteral("  JOIN ORLEX_GER.GRUPO_EMPENHO G"),
                     QStringLiteral("    ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"),
                     QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO")},
                    {{QStringLiteral("CODIGO_EMPENHO"), empenho}})
                  .toString();
    if (tipoGrupo != u"R" && tipoGrupo != u"I") {
        MessageDlg(unificado ? QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo "
                                              "'Receitas' ou 'Não Operacionais' !")
                             : QStringLiteral("O empenho deve pertencer a um grupo de empenho do "
                                              "tipo 'Receitas' ou 'Não Operacionais' !"),
                   mtError, {mbOK}, 0);
        // Abort raises the silent exception of this kind of library: the post stops and no second
        // message follows the one just shown.
        Abort();
    }

    // 3. The currency is one of the three configured ones.
    const QVariant moeda = campo("CODIGO_INDICE")->AsVariant();
    const QVariant descricao =
        campo("CODIGO_INDICE")->IsNull()
            ? QVariant()
            : Valor({QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIN.INDICE"),
                     QStringLiteral(" WHERE CODIGO_INDICE = :CODIGO_INDICE")},
                    {{QStringLiteral("CODIGO_INDICE"), moeda}});
    const double codigo = moeda.toDouble();
    const bool configurada = codigo == Configuracao("MOEDA_NACIONAL") ||
                             codigo == Configuracao("MOEDA_ESTRANGEIRA1") ||
                             codigo == Configuracao("MOEDA_ESTRANGEIRA2");
    if (descricao.isNull() || !configurada) {
        MessageDlg(QStringLiteral("Moeda inválida!"), mtWarning, {mbOK}, 0);
        // The post may run while the detail form is hidden, and only a visible one can take the
        // focus.
        if (F_Cheque_Detalhe && F_Cheque_Detalhe->Visible())
            F_Cheque_Detalhe->E_Moeda->SetFocus();
        Abort();
    }
    campo("DESCRICAO_INDICE")->SetAsVariant(descricao);

    // 4. With the unified chart, the item is an active leaf account of the cheque's company
    // (or of a company whose branch row names it).
    if (unificado && !campo("CODIGO_EMPENHO")->IsNull()) {
        // COUNT(*) returns a row even when nothing matches, so 0 means that no account fits. The
        // item's code is compared with the account number itself, and ContasDaEmpresa adds the
        // remaining conditions, for which the cheque's own company is bound and not the one chosen
        // in the combo.
        const QVariant conta = Valor(
            QStringList{
                QStringLiteral("SELECT COUNT(*)"), QStringLiteral("  FROM ORLEX_GER.EMPENHO E"),
                QStringLiteral("  JOIN ORLEX_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO"),
                QStringLiteral(" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND E.ATIVO = 1")}
                << ContasDaEmpresa(),
            {{QStringLiteral("CODIGO_EMPENHO"), empenho},
             {QStringLiteral("CODIGO_EMPRESA"), campo("CODIGO_EMPRESA")->AsVariant()}});
        if (conta.toDouble() == 0) {
            MessageDlg(QStringLiteral("Conta Contábil inválida! É necessário configurá-la no "
                                      "cadastro de Plano de Contas! "),
                       mtError, {mbOK}, 0);
            Abort();
        }
    }
}
