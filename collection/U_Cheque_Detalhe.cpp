/*
 * Runs the screen that shows and edits one received cheque, together with its settlement history,
 * collection instructions and cancelled settlements. The record itself belongs to the list's
 * Q_Cheque: FormShow binds it as MainTable, opens the dependent queries by the cheque's key and
 * then sets which fields can be written from the dataset's state and the reader setting. Values
 * come in by typing, by a search or from the CMC-7 reader. A search passes through Escolhe, which
 * writes the code and runs the same exit handler as typing does, so descriptions and refusals live
 * in the E_...Exit methods. A refusal leaves by Abort, which stops the caller too. ConsultaCheque
 * reuses the screen for viewing, with its controls disabled beforehand.
 */
#include "collection/U_Cheque_Detalhe.h"

#include "collection/BloqueioCliente.h"
#include "collection/ChequeConsultas.h"
#include "collection/U_Cheque.h"
#include "collection/U_Cheque_Detalhe_Instrucao.h"
#include "collection/U_LeitorCheque.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/Consultas.h"
#include "frame/MascarasLista.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <cmath>
#include <memory>

ORLEX_HANDLERS(
    TF_Cheque_Detalhe, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormClose),
    ORLEX_HANDLER(B_GravaClick), ORLEX_HANDLER(B_ConfigurarClick),
    ORLEX_HANDLER(B_CodigoBarraClick), ORLEX_HANDLER(CodigoKeyDown), ORLEX_HANDLER(B_EmpresaClick),
    ORLEX_HANDLER(B_LocalClick), ORLEX_HANDLER(B_BancoClick), ORLEX_HANDLER(B_ClienteClick),
    ORLEX_HANDLER(B_AgenteClick), ORLEX_HANDLER(B_EmpenhoClick), ORLEX_HANDLER(B_EspecieClick),
    ORLEX_HANDLER(B_EmitenteClick), ORLEX_HANDLER(B_ObjetoCustoClick), ORLEX_HANDLER(B_MoedaClick),
    ORLEX_HANDLER(E_EmpresaExit), ORLEX_HANDLER(E_LocalExit), ORLEX_HANDLER(E_BancoExit),
    ORLEX_HANDLER(E_ClienteExit), ORLEX_HANDLER(E_AgenteExit), ORLEX_HANDLER(E_EmpenhoExit),
    ORLEX_HANDLER(E_EspecieExit), ORLEX_HANDLER(E_EmitenteExit), ORLEX_HANDLER(E_ObjetoCustoExit),
    ORLEX_HANDLER(E_MoedaExit), ORLEX_HANDLER(E_ValorExit), ORLEX_HANDLER(E_VencimentoOriginalExit),
    ORLEX_HANDLER(E_CodigoBarraExit), ORLEX_HANDLER(B_AdicionaInstrucaoClick),
    ORLEX_HANDLER(B_ExcluiInstrucaoClick), ORLEX_HANDLER(Adiciona1Click),
    ORLEX_HANDLER(Exclui1Click))

namespace {

const QString BaseDadosDetalhe = QStringLiteral("Data_Base");

using orlex::collection::Configuracao;
using orlex::collection::ContasDaEmpresa;
using orlex::collection::Valor;
using orlex::frame::NovaConsulta;

// The owner frees the source, so callers keep the pointer but never delete it. A null dataset is
// accepted: DS_Cheque is made that way and gets its data in FormShow.
TDataSource *NovaFonte(TComponent *owner, const char *nome, TDataSet *dados)
{
    auto *ds = new TDataSource(owner);
    ds->SetName(QLatin1String(nome));
    ds->SetDataSet(dados);
    return ds;
}

// True when the code equals one of the three configured currencies. The comparison is exact
// equality on doubles, which holds for whole-number codes; with 1, 2 and 3 configured, 2 gives
// true and 7 gives false.
bool MoedaConfigurada(double codigo)
{
    return codigo == Configuracao("MOEDA_NACIONAL") ||
           codigo == Configuracao("MOEDA_ESTRANGEIRA1") ||
           codigo == Configuracao("MOEDA_ESTRANGEIRA2");
}

// The focus goes back to a field the user can reach.
void Foca(TWinControl *controle)
{
    // A control that is disabled, hidden or otherwise unable to take focus is passed over
    // silently, so callers can name the field they prefer without testing its state.
    // ControlesPorEstado disables several of these fields while a cheque is being changed.
    if (controle->Enabled() && controle->Visible() && controle->CanFocus())
        controle->SetFocus();
}

// A refused value: the message, the focus back in its field, a silent abort.
[[noreturn]] void Recusa(TWinControl *campo, const QString &mensagem, TMsgDlgType tipo)
{
    // Because Abort leaves by exception and the function is marked noreturn, callers put no return
    // after it. Code below a Recusa call may rely on the refused condition being false, as
    // E_MoedaExit does when it stores the description.
    MessageDlg(mensagem, tipo, {mbOK}, 0);
    Foca(campo);
    Abort();
}

// The shared search over a statement of the screen (the typed word as :WordSearch when the
// word search is on); the chosen row's column, Null when cancelled.
QVariant Pesquisa(const QStringList &sql, int coluna, bool palavra,
                  const std::vector<std::pair<QString, QVariant>> &params = {})
{
    // All these searches share the one query of F_PesquisaGlobal, so it is closed and given new
    // text each time, and parameters are set only after the text that declares them. The column
    // number counts from 1: in the companies' statement, 2 is the code and 1 the name.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(sql.join(u'\n'));
    for (const auto &[nome, valor] : params)
        q->ParamByName(nome)->SetValue(valor);
    F_PesquisaGlobal->ResultField = coluna;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}

} // namespace

// Builds the queries and sources without opening them. They all need a key, which is only known
// once the screen is shown, so AbrePaginas opens them.
TF_Cheque_Detalhe::TF_Cheque_Detalhe(TComponent *owner) : TF_DetailGrid2(owner)
{
    Leitor = new TLeitorCheque(this);
    // The list screen holds a reader of its own, so a packet is taken here only while this form is
    // the active one. Without the test, a cheque read for another screen could be written into
    // this record.
    Leitor->OnLeitura = [this](const QString &pacote) {
        if (Screen->ActiveForm() == this)
            RecebeLeitura(pacote);
    };
    // Created without data because the cheque's query belongs to the list; FormShow attaches it.
    DS_Cheque = NovaFonte(this, "DS_Cheque", nullptr);

    // Settlement history: bank movements and returns, settlements by receipt, write-offs.
    Q_Baixa = NovaConsulta(
        this, "Q_Baixa",
        {QStringLiteral("SELECT /*PRG #3481*/ X.*,"),
         QStringLiteral("       ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO(:SEQUENCIAL_CHEQUE_PRE,"
                        " SYSDATE) VALOR_RECEBIDO"),
         QStringLiteral("  FROM (SELECT DECODE(M.TIPO, 1, 'Baixa', 'Devolução') TIPO, M.DATA,"),
         QStringLiteral("               DECODE(M.TIPO, 1, TB.DESCRICAO, MD.DESCRICAO) HISTORICO,"),
         QStringLiteral("               TO_CHAR(MB.CODIGO_ESPECIE_MOVIMENTO) ESPECIE,"
                        " MB.DOCUMENTO,"),
         QStringLiteral("               AG.CODIGO_BANCO, TO_CHAR(AG.CODIGO_AGENCIA)"
                        " CODIGO_AGENCIA,"),
         QStringLiteral("               TO_CHAR(CC.NUMERO_CONTA) NUMERO_CONTA, M.VALOR_BRUTO,"),
         QStringLiteral("               NVL(M.ACRESCIMO1, 0) + NVL(M.ACRESCIMO2, 0) ACRESCIMOS,"),
         QStringLiteral("               NVL(M.DESCONTO1, 0) + NVL(M.DESCONTO2, 0) DESCONTOS,"),
         QStringLiteral("               M.VALOR_LIQUIDO, M.USUARIO, M.DATA_CRIACAO,"
                        " M.OBSERVACAO"),
         QStringLiteral("          FROM ORLEX_FIN.MOVIMENTO_CHEQUE_PRE M"),
         QStringLiteral("          LEFT JOIN ORLEX_FIN.MOVIMENTO_BANCARIO MB"),
         QStringLiteral("            ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO ="
                        " M.SEQUENCIAL_MOVIMENTO_BANCARIO"),
         QStringLiteral("          LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC"),
         QStringLiteral("            ON CC.SEQUENCIAL_CONTA_CORRENTE ="
                        " MB.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral("          LEFT JOIN ORLEX_FIN.AGENCIA AG"
                        " ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
         QStringLiteral("          LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB"
                        " ON TB.CODIGO_TIPO_BAIXA = M.CODIGO_TIPO_BAIXA"),
         QStringLiteral("          LEFT JOIN ORLEX_FIN.MOTIVO_DEVOLUCAO MD"),
         QStringLiteral("            ON MD.CODIGO_MOTIVO_DEVOLUCAO = M.CODIGO_MOTIVO_DEVOLUCAO"),
         QStringLiteral("         WHERE M.SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE"),
         QStringLiteral("        UNION ALL"),
         QStringLiteral("        SELECT 'Baixa', R.DATA, TB.DESCRICAO, 'PRE', CP.NUMERO_CHEQUE,"),
         QStringLiteral("               CP.CODIGO_BANCO, CP.CODIGO_AGENCIA, CP.NUMERO_CONTA,"),
         QStringLiteral(
             "               R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0),"),
         QStringLiteral(
             "               NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0), R.VALOR_LIQUIDO,"),
         QStringLiteral("               R.USUARIO, R.DATA_CRIACAO, R.OBSERVACAO"),
         QStringLiteral("          FROM ORLEX_FIN.RECEBIMENTO_CHEQUE_PRE R"),
         QStringLiteral("          JOIN ORLEX_FIN.CHEQUE_PRE CP"
                        " ON CP.SEQUENCIAL_CHEQUE_PRE = R.SEQUENCIAL_CHEQUE_PRE"),
         QStringLiteral("          LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB"
                        " ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA"),
         QStringLiteral("         WHERE R.SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE"),
         QStringLiteral("        UNION ALL"),
         QStringLiteral("        SELECT 'Baixa', F.DATA, TB.DESCRICAO, 'BAI', CP.NUMERO_CHEQUE,"),
         QStringLiteral("               0, NULL, '0', F.VALOR_BRUTO,"),
         QStringLiteral("               NVL(F.ACRESCIMO1, 0) + NVL(F.ACRESCIMO2, 0),"),
         QStringLiteral(
             "               NVL(F.DESCONTO1, 0) + NVL(F.DESCONTO2, 0), F.VALOR_LIQUIDO,"),
         QStringLiteral("               F.USUARIO, F.DATA_CRIACAO, F.OBSERVACAO"),
         QStringLiteral("          FROM ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA F"),
         QStringLiteral("          JOIN ORLEX_FIN.CHEQUE_PRE CP"
                        " ON CP.SEQUENCIAL_CHEQUE_PRE = F.SEQUENCIAL_CHEQUE_PRE"),
         QStringLiteral("          LEFT JOIN ORLEX_FIN.TIPO_BAIXA TB"
                        " ON TB.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA"),
         QStringLiteral("         WHERE F.SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE) X"),
         QStringLiteral(" ORDER BY X.DATA, X.CODIGO_BANCO")});
    // The history joins three sources by UNION ALL, so identical rows are all kept, and the
    // branches must agree in column order and type; that is why numbers are turned to text beside
    // literals such as 'PRE' and '0'. NVL keeps one empty part from emptying a sum: additions of 5
    // and null give 5. VALOR_RECEBIDO is computed for the cheque, not the row, so it repeats on
    // every line. The key parameter appears four times under one name.
    orlex::frame::MascaraListas(Q_Baixa, {}, {"CODIGO_BANCO"});
    DS_Baixa = NovaFonte(this, "DS_Baixa", Q_Baixa);

    Q_Instrucao = NovaConsulta(
        this, "Q_Instrucao",
        {QStringLiteral("SELECT /*PRG #3481*/ I.ID_INSTRUCAO_CHEQUE, I.CODIGO_INSTRUCAO_COBRANCA,"),
         QStringLiteral("       I.SEQUENCIAL_CHEQUE_PRE, I.DATA, I.USUARIO, I.COMPLEMENTO,"),
         QStringLiteral("       I.OBSERVACAO, I.USUARIO_CRIACAO, IC.DESCRICAO, U.USERNAME"),
         QStringLiteral("  FROM ORLEX_FIN.INSTRUCAO_CHEQUE I"),
         QStringLiteral("  JOIN ORLEX_FIN.INSTRUCAO_COBRANCA IC"),
         QStringLiteral("    ON IC.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA"),
         QStringLiteral("  LEFT JOIN ALL_USERS U ON U.USERNAME = I.USUARIO_CRIACAO"),
         QStringLiteral(" WHERE I.SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE"),
         QStringLiteral(" ORDER BY I.DATA, I.ID_INSTRUCAO_CHEQUE")});
    // The rows come from a join, so changes are held in the cache and written through
    // UPD_Instrucao. Only insert and delete statements are supplied: this screen adds and removes
    // instructions but has no statement to alter one.
    Q_Instrucao->SetCachedUpdates(true);
    UPD_Instrucao = new TUpdateSQL(this);
    UPD_Instrucao->SetName(QStringLiteral("UPD_Instrucao"));
    // Writes only columns of INSTRUCAO_CHEQUE. DESCRICAO and USERNAME come from the joined tables
    // and serve for display, so they must stay out of this statement.
    UPD_Instrucao->InsertSQL()->SetText(QStringLiteral(
        "INSERT INTO ORLEX_FIN.INSTRUCAO_CHEQUE (ID_INSTRUCAO_CHEQUE, CODIGO_INSTRUCAO_COBRANCA,\n"
        "  SEQUENCIAL_CHEQUE_PRE, DATA, USUARIO, COMPLEMENTO, OBSERVACAO)\n"
        "VALUES (:ID_INSTRUCAO_CHEQUE, :CODIGO_INSTRUCAO_COBRANCA, :SEQUENCIAL_CHEQUE_PRE,\n"
        "  :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO)"));
    // The OLD_ prefix asks for the key as it was read, which identifies the stored row whatever
    // the cached record now holds.
    UPD_Instrucao->DeleteSQL()->SetText(
        QStringLiteral("DELETE FROM ORLEX_FIN.INSTRUCAO_CHEQUE\n"
                       " WHERE ID_INSTRUCAO_CHEQUE = :OLD_ID_INSTRUCAO_CHEQUE"));
    Q_Instrucao->SetUpdateObject(UPD_Instrucao);
    // Fills the defaults when a record is started, so whoever inserts into Q_Instrucao gets the
    // key and the link to the cheque without setting them.
    Q_Instrucao->OnNewRecord = [this](TDataSet *d) { NovaInstrucao(d); };
    DS_Instrucao = NovaFonte(this, "DS_Instrucao", Q_Instrucao);

    // ID_DOCUMENTO is matched against the cheque's key only together with TIPO 'C'; both
    // conditions are needed to pick this cheque's rows. The newest come first.
    Q_HistoricoCancelamento = NovaConsulta(
        this, "Q_HistoricoCancelamento",
        {QStringLiteral("SELECT /*PRG #3481*/ H.DATA_CRIACAO, H.USUARIO, H.DATA, H.VALOR"),
         QStringLiteral("  FROM ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA H"),
         QStringLiteral(" WHERE H.TIPO = 'C'"),
         QStringLiteral("   AND H.ID_DOCUMENTO = :SEQUENCIAL_CHEQUE_PRE"),
         QStringLiteral(" ORDER BY H.DATA_CRIACAO DESC")});
    DS_HistoricoCancelamento = NovaFonte(this, "DS_HistoricoCancelamento", Q_HistoricoCancelamento);

    // The outer join keeps a company that has no cost object: the row still comes back with its
    // line of activity, and only the cost-object description is null. E_EmpresaExit depends on
    // that row.
    Q_EmpresaAtividade = NovaConsulta(
        this, "Q_EmpresaAtividade",
        {QStringLiteral("SELECT E.RAMO_ATIVIDADE, E.CODIGO_OBJETO_CUSTO, OC.DESCRICAO"),
         QStringLiteral("  FROM ORLEX_FIS.EMPRESA E"),
         QStringLiteral("  LEFT JOIN ORLEX_GER.OBJETO_CUSTO OC"),
         QStringLiteral("    ON OC.CODIGO_OBJETO_CUSTO = E.CODIGO_OBJETO_CUSTO"),
         QStringLiteral(" WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
}

TF_Cheque_Detalhe::~TF_Cheque_Detalhe()
{
    // The reader holds a callback into this form and the panel that shows its state. It is
    // released here, while both still exist, because the owned controls are only destroyed after
    // this body has run.
    Leitor->Solta();
}

void TF_Cheque_Detalhe::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    // One instruction dialog is made per screen, owned by it, and serves both adding and deleting.
    F_Cheque_Detalhe_Instrucao = TF_Cheque_Detalhe_Instrucao::Create(this);
    Leitor->MostraEstadoEm(Led_Leitor);
}

// True for a change and for an insert alike. With no MainTable yet it is false, so the exit
// handlers that begin with this test write nothing before the screen is bound or while the record
// is only being viewed.
bool TF_Cheque_Detalhe::Editando() const
{
    return MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
}

// Narrower than Editando: it guards the defaults that belong to a new cheque and must not be
// recomputed on a stored one.
bool TF_Cheque_Detalhe::Inserindo() const
{
    return MainTable && MainTable->State() == dsInsert;
}

// The field stays enabled, so its text can still be focused and copied; the button-face colour
// marks it as locked. Where focus must be kept out altogether, ControlesPorEstado also disables
// the control.
void TF_Cheque_Detalhe::Escrevivel(TDBEdit *edit, bool escrevivel)
{
    edit->SetReadOnly(!escrevivel);
    edit->SetColor(escrevivel ? clWindow : clBtnFace);
}

// The order matters: the record is bound first, the dependent pages read its key, and the reader
// setting is loaded before ControlesPorEstado, which uses it to decide on the bank fields.
void TF_Cheque_Detalhe::FormShow(TObject *Sender)
{
    FirstTabField = E_Local;
    TF_DetailGrid2::FormShow(Sender);
    // Without a list, the MainTable given by the opener stays. ConsultaCheque sets it by hand
    // before showing the screen.
    if (Lista)
        MainTable = Lista->Q_Cheque;
    DS_Cheque->SetDataSet(MainTable);
    AbrePaginas();
    PageControl1->SetActivePage(TS_Documento);
    utiliza_leitor_cheque = UtilizaLeitorCheque() ? 1 : 0;
    plano_contas_unificado = Configuracao("PLANO_CONTAS_UNIFICADO") == 1 ? 1 : 0;
    // The same field holds a revenue item or, under the unified chart of accounts, an accounting
    // account. Only the caption changes here; E_EmpenhoExit applies the different checks.
    L_Empenho->SetCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil")
                                                      : QStringLiteral("Empenho"));
    // The read-only view keeps the controls as its opener set them.
    if (!Editando())
        return;
    ControlesPorEstado();
    const bool leitor = utiliza_leitor_cheque == 1;
    B_Configurar->SetVisible(leitor);
    Led_Leitor->SetVisible(leitor);
    // The bar code starts locked in every case and is opened below only where it may be filled, so
    // a state left by an earlier showing does not survive.
    Escrevivel(E_CodigoBarra, false);
    if (leitor) {
        Leitor->Configura();
        Tipo_Leitor = Leitor->TipoLeitor();
        // With reader type L the code goes straight into the field, so the field is writable
        // during an insert and the button is off. With other types the field stays locked, and on
        // an insert the button opens it for typing by hand. E_CodigoBarraExit later uses the
        // button's state to tell the two cases apart.
        if (Tipo_Leitor == u"L") {
            Escrevivel(E_CodigoBarra, Inserindo());
            B_CodigoBarra->SetEnabled(false);
        } else {
            B_CodigoBarra->SetEnabled(Inserindo());
        }
        if (Inserindo())
            Foca(E_CodigoBarra);
    } else {
        B_CodigoBarra->SetEnabled(false);
    }
    // The issue date follows its own setting, for a change as well as an insert, independent of
    // the locks chosen in ControlesPorEstado.
    const bool alteraData = Configuracao("ALTERAR_EMISSAO_CHEQUE") == 1;
    E_Data->SetReadOnly(!alteraData);
    E_Data->SetColor(alteraData ? clWindow : clMenu);
    MostraCotacao();
}

// The settlement history, the instructions and the cancelled settlements of the cheque.
void TF_Cheque_Detalhe::AbrePaginas()
{
    const QVariant cheque =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->Value();
    // Each query is closed before the key is set, because a new parameter value has no effect on
    // rows already fetched. The loop lets the screen be shown again for another cheque without
    // keeping the previous one's pages.
    for (TQuery *q : {Q_Baixa, Q_Instrucao, Q_HistoricoCancelamento}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->SetValue(cheque);
        q->Open();
    }
    // FindField gives null for an absent column instead of raising, so a column dropped from the
    // query only loses its format. The format groups thousands and fixes two decimals: 1234.5
    // shows as 1.234,50 under Brazilian separators.
    for (const char *campo :
         {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_RECEBIDO"})
        if (TField *f = Q_Baixa->FindField(QLatin1String(campo)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    if (TField *f = Q_HistoricoCancelamento->FindField(QStringLiteral("VALOR")))
        f->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    // Loaded here for the cheque's present company; E_EmpresaExit reloads it when the company is
    // changed.
    Q_EmpresaAtividade->Close();
    Q_EmpresaAtividade->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    Q_EmpresaAtividade->Open();
}

// Which fields a change or an insert may write, and their searches.
void TF_Cheque_Detalhe::ControlesPorEstado()
{
    // The form is shown again for different cheques, so each branch sets both the lock and the
    // enabled state explicitly, undoing what the other branch left behind.
    const bool leitor = utiliza_leitor_cheque == 1;
    if (MainTable->State() == dsEdit) {
        // On a stored cheque the amount, original due date, parties, bank identification, company
        // and currency are fixed. The current due date is opened just below, so a date can be
        // postponed while the original one is kept.
        for (TDBEdit *e : {E_Valor, E_VencimentoOriginal, E_Cliente, E_Agente, E_Emitente, E_Banco,
                           E_Agencia, E_Conta, E_Cheque, E_Empresa, E_Moeda})
            Escrevivel(e, false);
        // Read-only alone would still let the user tab through these fields. Leaving E_Agente runs
        // an exit handler that clears the customer, so the three party fields are disabled and
        // cannot take focus at all.
        for (TDBEdit *e : {E_Cliente, E_Agente, E_Emitente})
            e->SetEnabled(false);
        Escrevivel(E_Vencimento, true);
        for (TSpeedButton *b : {B_Banco, B_Cliente, B_Emitente, B_Agente, B_Empresa, B_Moeda})
            b->SetEnabled(false);
    } else {
        for (TDBEdit *e : {E_Valor, E_VencimentoOriginal, E_Cliente, E_Agente, E_Emitente,
                           E_Especie, E_Empresa, E_Moeda})
            Escrevivel(e, true);
        for (TDBEdit *e : {E_Cliente, E_Agente, E_Emitente})
            e->SetEnabled(true);
        for (TSpeedButton *b : {B_Cliente, B_Emitente, B_Agente, B_Especie, B_Empresa, B_Moeda})
            b->SetEnabled(true);
        // With a reader in use, the bank, agency, account and cheque number of a new cheque come
        // from the CMC-7 code, so typing is blocked; without one they are typed, and the bank
        // search is available.
        for (TDBEdit *e : {E_Banco, E_Agencia, E_Conta, E_Cheque})
            Escrevivel(e, !leitor);
        B_Banco->SetEnabled(!leitor);
    }
}

// "Cotação Dia" only for a currency set and none of the three configured.
void TF_Cheque_Detalhe::MostraCotacao()
{
    TField *moeda = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"));
    // An empty field reads as 0 through AsFloat, so the null test must come first; otherwise a
    // cheque with no currency would be treated as having a currency with code 0.
    const bool estrangeira = !moeda->IsNull() && !MoedaConfigurada(moeda->AsFloat());
    L_Cotacao->SetVisible(estrangeira);
    E_Cotacao->SetVisible(estrangeira);
}

void TF_Cheque_Detalhe::FormClose(TObject *Sender, TCloseAction &Action)
{
    TF_DetailGrid2::FormClose(Sender, Action);
    // Uses the flag read when the screen was shown, not a fresh read of the setting, so a setting
    // changed in the meantime does not alter how this showing ends.
    if (utiliza_leitor_cheque == 1)
        Leitor->Fecha();
}

void TF_Cheque_Detalhe::B_GravaClick(TObject *Sender)
{
    // Comes before the customer test, so that the test sees the record after pending exit
    // handling. E_AgenteExit, for one, empties the customer.
    ExecutaOnExit();
    // Trimming catches a code made only of blanks as well as a null one. Aborting here keeps the
    // inherited save from running.
    if (MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsString().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário selecionar um cliente!"), mtWarning, {mbOK}, 0);
        Abort();
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Cheque_Detalhe::B_ConfigurarClick(TObject *)
{
    Leitor->MostraConfiguracao();
}

void TF_Cheque_Detalhe::B_CodigoBarraClick(TObject *)
{
    // Dropping the active control first makes the Foca below a real change of focus, even when the
    // bar code field was already active.
    SetActiveControl(nullptr);
    // The field stays open only until it is left: E_CodigoBarraExit locks it again because
    // B_CodigoBarra is enabled.
    E_CodigoBarra->SetReadOnly(false);
    E_CodigoBarra->SetColor(clWhite);
    Foca(E_CodigoBarra);
}

// Reached from the reader's callback and from leaving the bar code field. It applies only to a
// cheque being inserted; on a stored one the reading is dropped without a message, since its bank
// identification is fixed.
void TF_Cheque_Detalhe::RecebeLeitura(const QString &pacote)
{
    if (!Inserindo())
        return;
    TLeituraCheque leitura;
    // The whole code is parsed before any field is touched, so a bad reading leaves the record as
    // it was. The failure is reported and the method returns normally instead of aborting, so
    // E_CodigoBarraExit goes on to its length check.
    try {
        leitura = LeCodigoCheque(pacote);
    } catch (const std::exception &) {
        MessageDlg(QStringLiteral("Erro na leitura do cheque!"), mtError, {mbOK}, 0);
        return;
    }
    auto campo = [this](const char *nome) { return MainTable->FieldByName(QLatin1String(nome)); };
    // Setting fields from code runs no exit handler, so the bank's name is looked up here too. The
    // code is stored as text but searched as a number: "001" is looked up as 1.
    campo("CODIGO_BANCO")->SetAsString(leitura.Banco);
    campo("BANCO")->SetAsVariant(
        PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"), QStringLiteral("NOME"),
                       QStringLiteral("CODIGO_BANCO"), QString(), leitura.Banco.toDouble()));
    campo("CODIGO_AGENCIA")->SetAsString(leitura.Agencia);
    campo("NUMERO_CHEQUE")->SetAsString(leitura.NumeroCheque);
    campo("NUMERO_CONTA")->SetAsString(leitura.Conta);
    campo("CODIGO_BARRA")->SetAsString(leitura.Codigo);
    // The reading has filled the bank, agency, account and cheque number, so the focus moves on to
    // the agent.
    Foca(E_Agente);
}

// ---- Searches ------------------------------------------------------------------------------

void TF_Cheque_Detalhe::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // Pairs each code field with the button of its search, so F3 runs exactly what a click would.
    // A new code field needs an entry here, or F3 does nothing in it.
    const std::pair<TObject *, TSpeedButton *> pares[] = {
        {E_Empresa, B_Empresa}, {E_Local, B_Local},       {E_Banco, B_Banco},
        {E_Cliente, B_Cliente}, {E_Agente, B_Agente},     {E_Empenho, B_Empenho},
        {E_Especie, B_Especie}, {E_Emitente, B_Emitente}, {E_ObjetoCusto, B_ObjetoCusto},
        {E_Moeda, B_Moeda}};
    for (const auto &[edit, botao] : pares) {
        // Fields are matched by identity, and the first match ends the loop whether or not its
        // search opens. With a reader in use, for example, B_Banco is disabled on an insert, so F3
        // in the bank field is swallowed.
        if (edit != Sender)
            continue;
        // The currency and cost-object searches answer F3 always.
        if (botao->Enabled() || botao == B_Moeda || botao == B_ObjetoCusto)
            botao->Click();
        return;
    }
}

// Common end of the searches: stores the chosen code and then calls the field's exit handler
// itself, since a value set from code triggers no exit. That fills the description and applies the
// same checks as typing, including a possible Abort.
void TF_Cheque_Detalhe::Escolhe(TDBEdit *edit, const QVariant &valor,
                                void (TF_Cheque_Detalhe::*saida)(TObject *))
{
    // A cancelled search returns null and must leave the present code alone, not clear it.
    if (valor.isNull())
        return;
    // A browsing dataset refuses writes, so it is put into edit first. Callers that must not
    // change a viewed record have to test Editando before coming here.
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    edit->Field()->SetAsVariant(valor);
    (this->*saida)(edit);
}

namespace {

// Shared by the company and the place searches. PERMISSAO_EMPRESA limits the list to the companies
// the user may work with. The name is compared in upper case, so the typed word has to arrive in
// upper case too.
const QStringList SqlEmpresas = {
    QStringLiteral("SELECT RAZAO_SOCIAL \"Empresa\", CODIGO_EMPRESA \"Código\""),
    QStringLiteral("  FROM ORLEX_FIS.EMPRESA"),
    QStringLiteral(" WHERE ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
    QStringLiteral("   AND UPPER(RAZAO_SOCIAL) LIKE :WordSearch"),
    QStringLiteral(" ORDER BY RAZAO_SOCIAL")};

// Serves both the customer and the issuer, since the issuer is also a row of CLIENTE. The code
// must stay the second column, because the callers ask for column 2; CGC is only shown.
const QStringList SqlClientes = {
    QStringLiteral("SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC"),
    QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
    QStringLiteral(" WHERE UPPER(C.RAZAO_SOCIAL) LIKE :WordSearch"),
    QStringLiteral(" ORDER BY C.RAZAO_SOCIAL")};

} // namespace

void TF_Cheque_Detalhe::B_EmpresaClick(TObject *)
{
    Foca(E_Empresa);
    Escolhe(E_Empresa, Pesquisa(SqlEmpresas, 2, true), &TF_Cheque_Detalhe::E_EmpresaExit);
}

void TF_Cheque_Detalhe::B_LocalClick(TObject *)
{
    Foca(E_Local);
    Escolhe(E_Local, Pesquisa(SqlEmpresas, 2, true), &TF_Cheque_Detalhe::E_LocalExit);
}

void TF_Cheque_Detalhe::B_BancoClick(TObject *)
{
    Foca(E_Banco);
    Escolhe(E_Banco,
            Pesquisa({QStringLiteral("SELECT NOME \"Nome\", CODIGO_BANCO \"Código\""),
                      QStringLiteral("  FROM ORLEX_FIN.BANCO"),
                      QStringLiteral(" WHERE UPPER(NOME) LIKE :WordSearch"),
                      QStringLiteral(" ORDER BY NOME")},
                     2, true),
            &TF_Cheque_Detalhe::E_BancoExit);
}

// With an agent, only the customers assigned to it.
void TF_Cheque_Detalhe::B_ClienteClick(TObject *)
{
    Foca(E_Cliente);
    // The agent is read from the record, not from the edit's text, so the list follows the value
    // already stored in the dataset.
    TField *agente = MainTable->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"));
    QVariant cliente;
    if (agente->IsNull())
        cliente = Pesquisa(SqlClientes, 2, true);
    else
        cliente = Pesquisa(
            {QStringLiteral("SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\","
                            " C.CGC"),
             QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
             QStringLiteral("  JOIN ORLEX_FIN.CLIENTE_REPRESENTANTE CR"
                            " ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
             QStringLiteral(" WHERE CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
             QStringLiteral("   AND UPPER(C.RAZAO_SOCIAL) LIKE :WordSearch"),
             QStringLiteral(" ORDER BY C.RAZAO_SOCIAL")},
            2, true, {{QStringLiteral("CODIGO_REPRESENTANTE"), agente->AsFloat()}});
    // Blocked customers are not filtered out of either list; they are refused by E_ClienteExit,
    // which Escolhe runs after storing the code.
    Escolhe(E_Cliente, cliente, &TF_Cheque_Detalhe::E_ClienteExit);
}

void TF_Cheque_Detalhe::B_AgenteClick(TObject *)
{
    Foca(E_Agente);
    const QVariant agente =
        Pesquisa({QStringLiteral("SELECT RAZAO_SOCIAL \"Nome\", CODIGO_REPRESENTANTE \"Código\""),
                  QStringLiteral("  FROM ORLEX_FIN.REPRESENTANTE"),
                  QStringLiteral(" WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"),
                  QStringLiteral(" ORDER BY RAZAO_SOCIAL")},
                 2, true);
    if (agente.isNull())
        return;
    // Tested before Escolhe, so a blocked agent never reaches the record, and the customer, which
    // E_AgenteExit would clear, stays as it was.
    if (orlex::collection::RepresentanteBloqueado(agente.toDouble())) {
        MessageDlg(QStringLiteral("Não é possível realizar esta operação com um agente "
                                  "bloqueado !"),
                   mtError, {mbOK}, 0);
        return;
    }
    Escolhe(E_Agente, agente, &TF_Cheque_Detalhe::E_AgenteExit);
}

void TF_Cheque_Detalhe::B_EmpenhoClick(TObject *)
{
    Foca(E_Empenho);
    QStringList sql = {
        QStringLiteral("SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\""),
        QStringLiteral("  FROM ORLEX_GER.EMPENHO E"),
        QStringLiteral("  JOIN ORLEX_GER.GRUPO_EMPENHO G"
                       " ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"),
        QStringLiteral(" WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
        QStringLiteral("   AND G.TIPO IN ('R', 'I')"),
        QStringLiteral("   AND UPPER(E.DESCRICAO) LIKE :WordSearch")};
    std::vector<std::pair<QString, QVariant>> params;
    // Under the unified chart of accounts the list is narrowed to the company's own accounts.
    // WHERE 1 = 1 gives the conditions added by ContasDaEmpresa something to attach to.
    if (Configuracao("PLANO_CONTAS_UNIFICADO") == 1) {
        sql << QStringLiteral("   AND E.CODIGO_EMPENHO IN (SELECT CC.CONTA")
            << QStringLiteral("          FROM ORLEX_FIS.CONTA_CONTABIL CC")
            << QStringLiteral("         WHERE 1 = 1") << ContasDaEmpresa() << QStringLiteral(")");
        // The company parameter exists only in the narrowed statement, so it is added only in this
        // branch; Pesquisa sets by name every pair it receives.
        params.emplace_back(QStringLiteral("CODIGO_EMPRESA"),
                            MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    }
    // Added last because the optional subquery has to come before it. Position 2 is the code,
    // which also satisfies Oracle's rule that a DISTINCT query sorts by something it selects.
    sql << QStringLiteral(" ORDER BY 2");
    Escolhe(E_Empenho, Pesquisa(sql, 2, true, params), &TF_Cheque_Detalhe::E_EmpenhoExit);
}

void TF_Cheque_Detalhe::B_EspecieClick(TObject *)
{
    Foca(E_Especie);
    // The statement has no :WordSearch, so the word search is switched off and the whole table is
    // listed.
    Escolhe(E_Especie,
            Pesquisa({QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\""),
                      QStringLiteral("  FROM ORLEX_FIN.ESPECIE_TITULO"),
                      QStringLiteral(" ORDER BY DESCRICAO")},
                     2, false),
            &TF_Cheque_Detalhe::E_EspecieExit);
}

void TF_Cheque_Detalhe::B_EmitenteClick(TObject *)
{
    Foca(E_Emitente);
    // Uses the full customer list even when an agent is set, because the issuer need not be one of
    // that agent's customers.
    Escolhe(E_Emitente, Pesquisa(SqlClientes, 2, true), &TF_Cheque_Detalhe::E_EmitenteExit);
}

void TF_Cheque_Detalhe::B_ObjetoCustoClick(TObject *)
{
    Foca(E_ObjetoCusto);
    const QVariant objeto = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\"\n"
                       "  FROM ORLEX_GER.OBJETO_CUSTO\n"
                       " WHERE ATIVO = 1"),
        1, 2, 3, pgWordSearch, QStringLiteral("\"Descrição\""));
    // F3 opens this search whatever the button's state, and Escolhe would put a browsing record
    // into edit, so the state is tested before the choice is applied.
    if (!Editando())
        return; // the read-only view changes nothing
    Escolhe(E_ObjetoCusto, objeto, &TF_Cheque_Detalhe::E_ObjetoCustoExit);
}

void TF_Cheque_Detalhe::B_MoedaClick(TObject *)
{
    Foca(E_Moeda);
    // UNION merges equal codes, and an unset currency yields a null that matches no row, so the
    // list holds between zero and three currencies.
    const QVariant moeda =
        Pesquisa({QStringLiteral("SELECT DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\""),
                  QStringLiteral("  FROM ORLEX_FIN.INDICE"),
                  QStringLiteral(" WHERE CODIGO_INDICE IN (SELECT MOEDA_NACIONAL"
                                 " FROM ORLEX.CONFIG_ORLEX"),
                  QStringLiteral("                         UNION SELECT MOEDA_ESTRANGEIRA1"
                                 " FROM ORLEX.CONFIG_ORLEX"),
                  QStringLiteral("                         UNION SELECT MOEDA_ESTRANGEIRA2"
                                 " FROM ORLEX.CONFIG_ORLEX)"),
                  QStringLiteral("   AND UPPER(DESCRICAO) LIKE :WordSearch"),
                  QStringLiteral(" ORDER BY DESCRICAO")},
                 2, true);
    // Same guard as in the cost-object search: F3 can open the list in the read-only view, but the
    // choice is then dropped.
    if (!Editando())
        return;
    Escolhe(E_Moeda, moeda, &TF_Cheque_Detalhe::E_MoedaExit);
}

// ---- Exits of the code fields --------------------------------------------------------------

void TF_Cheque_Detalhe::E_EmpresaExit(TObject *)
{
    if (!Editando())
        return;
    TField *empresa = MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"));
    // Reloaded for the new company before it is used below. An empty company matches no row, so
    // the cost-object step is skipped while the company's name is cleared.
    Q_EmpresaAtividade->Close();
    Q_EmpresaAtividade->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa->Value());
    Q_EmpresaAtividade->Open();
    MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))
        ->SetAsVariant(empresa->IsNull() ? QVariant()
                                         : PegaValorCampo(QStringLiteral("ORLEX_FIS.EMPRESA"),
                                                          QStringLiteral("RAZAO_SOCIAL"),
                                                          QStringLiteral("CODIGO_EMPRESA"),
                                                          QString(), empresa->AsFloat()));
    // For this line of activity the company's own cost object replaces whatever the cheque had,
    // and a company without one empties both code and description. For any other line of activity,
    // the cheque's cost object is left alone.
    if (!Q_EmpresaAtividade->IsEmpty() &&
        Q_EmpresaAtividade->FieldByName(QStringLiteral("RAMO_ATIVIDADE"))->AsString() == u"ESCO") {
        MainTable->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))
            ->SetAsVariant(
                Q_EmpresaAtividade->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value());
        MainTable->FieldByName(QStringLiteral("OBJETO_CUSTO"))
            ->SetAsVariant(Q_EmpresaAtividade->FieldByName(QStringLiteral("DESCRICAO"))->Value());
    }
}

namespace {

// The name beside a code: looked up by the code, cleared with it.
void Descreve(TDataSet *d, const char *codigo, const char *nome, const char *tabela,
              const char *campo, const char *chave)
{
    // The code is read as text, so the one helper works for numeric and text columns alike, and a
    // code of blanks counts as empty. An empty code clears the name without a lookup, so no stale
    // name stays beside it.
    TField *c = d->FieldByName(QLatin1String(codigo));
    d->FieldByName(QLatin1String(nome))
        ->SetAsVariant(c->IsNull() || c->AsString().trimmed().isEmpty()
                           ? QVariant()
                           : PegaValorCampo(QLatin1String(tabela), QLatin1String(campo),
                                            QLatin1String(chave), QString(), c->AsString()));
}

} // namespace

void TF_Cheque_Detalhe::E_LocalExit(TObject *)
{
    if (Editando())
        Descreve(MainTable, "CODIGO_EMPRESA_LOCAL", "RAZAO_SOCIAL_LOCAL", "ORLEX_FIS.EMPRESA",
                 "RAZAO_SOCIAL", "CODIGO_EMPRESA");
}

void TF_Cheque_Detalhe::E_BancoExit(TObject *)
{
    if (Editando())
        Descreve(MainTable, "CODIGO_BANCO", "BANCO", "ORLEX_FIN.BANCO", "NOME", "CODIGO_BANCO");
}

void TF_Cheque_Detalhe::E_ClienteExit(TObject *)
{
    if (!Editando())
        return;
    Descreve(MainTable, "CODIGO_CLIENTE", "CLIENTE", "ORLEX_FIN.CLIENTE", "RAZAO_SOCIAL",
             "CODIGO_CLIENTE");
    // The name has already been filled in, so the refused customer can be recognised beside the
    // message. An empty code is not refused here; B_GravaClick is what demands a customer.
    TField *cliente = MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"));
    if (!cliente->IsNull() &&
        orlex::collection::EstadoBloqueioCliente(cliente->AsFloat()).Bloqueado())
        Recusa(E_Cliente,
               QStringLiteral("Não é possível realizar esta operação com um cliente bloqueado !"),
               mtError);
}

void TF_Cheque_Detalhe::E_AgenteExit(TObject *)
{
    if (!Editando())
        return;
    Descreve(MainTable, "CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE",
             "ORLEX_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE");
    // The customer depends on the agent, because B_ClienteClick lists only that agent's customers.
    // It is cleared on each exit, whether or not the agent changed, so the agent has to be settled
    // before the customer.
    MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Clear();
    MainTable->FieldByName(QStringLiteral("CLIENTE"))->Clear();
    Foca(E_Cliente);
}

// The revenue item: its description, then whether it may be used on a cheque.
void TF_Cheque_Detalhe::E_EmpenhoExit(TObject *)
{
    if (!Editando())
        return;
    Descreve(MainTable, "CODIGO_EMPENHO", "EMPENHO", "ORLEX_GER.EMPENHO", "DESCRICAO",
             "CODIGO_EMPENHO");
    TField *empenho = MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"));
    // An empty item is accepted without any check; Descreve has already cleared its description.
    if (E_Empenho->Text().trimmed().isEmpty() || empenho->IsNull())
        return;
    TQuery item;
    item.SetDatabaseName(BaseDadosDetalhe);
    item.SQL()->SetText(QStringLiteral("SELECT ATIVO, TIPO_EMPENHO_FINANCEIRO\n"
                                       "  FROM ORLEX_GER.EMPENHO\n"
                                       " WHERE CODIGO_EMPENHO = :CODIGO_EMPENHO"));
    item.ParamByName(QStringLiteral("CODIGO_EMPENHO"))->SetValue(empenho->AsFloat());
    item.Open();
    // The row's fields are read only if the code was found, so an unknown code leaves both flags
    // false. Any non-zero financial type is accepted here.
    const bool existe = !item.IsEmpty();
    const bool ativo = existe && item.Fields(0)->AsInteger() == 1;
    const bool financeiro = existe && item.Fields(1)->AsInteger() != 0;
    if (Configuracao("PLANO_CONTAS_UNIFICADO") == 1) {
        // Counts the company's accounts with this code, using the same conditions as the search,
        // so a typed code is held to the rule that the list applies. A count of 0 means the
        // account is not open to this company.
        const QVariant contas =
            Valor(QStringList{QStringLiteral("SELECT COUNT(*)"),
                              QStringLiteral("  FROM ORLEX_FIS.CONTA_CONTABIL CC"),
                              QStringLiteral(" WHERE CC.CONTA = :CODIGO_EMPENHO")}
                      << ContasDaEmpresa(),
                  {{QStringLiteral("CODIGO_EMPENHO"), empenho->AsFloat()},
                   {QStringLiteral("CODIGO_EMPRESA"),
                    MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
        if (contas.toDouble() == 0)
            Recusa(E_Empenho, QStringLiteral("Conta Contábil não permitida!!"), mtWarning);
        // The first failing test decides the message: not permitted, then inactive, then not
        // financial. An item missing from EMPENHO has both flags false, so it is refused as
        // inactive.
        if (!ativo)
            Recusa(E_Empenho, QStringLiteral("Conta Contábil Desativada!!"), mtWarning);
        if (!financeiro)
            Recusa(E_Empenho, QStringLiteral("Conta Contábil não ativada para Financeiro!!"),
                   mtWarning);
    } else if (existe) {
        // In this branch the tests apply only to a code that was found.
        if (!ativo)
            Recusa(E_Empenho, QStringLiteral("Empenho Desativado!!"), mtWarning);
        if (!financeiro)
            Recusa(E_Empenho, QStringLiteral("Empenho não ativado para Financeiro!!"), mtWarning);
    }
}

void TF_Cheque_Detalhe::E_EspecieExit(TObject *)
{
    if (Editando())
        Descreve(MainTable, "CODIGO_ESPECIE", "DESCRICAO_ESPECIE", "ORLEX_FIN.ESPECIE_TITULO",
                 "DESCRICAO", "CODIGO_ESPECIE");
}

void TF_Cheque_Detalhe::E_EmitenteExit(TObject *)
{
    if (Editando())
        Descreve(MainTable, "CODIGO_CLIENTE_EMITENTE", "EMITENTE", "ORLEX_FIN.CLIENTE",
                 "RAZAO_SOCIAL", "CODIGO_CLIENTE");
}

void TF_Cheque_Detalhe::E_ObjetoCustoExit(TObject *)
{
    if (Editando())
        Descreve(MainTable, "CODIGO_OBJETO_CUSTO", "OBJETO_CUSTO", "ORLEX_GER.OBJETO_CUSTO",
                 "DESCRICAO", "CODIGO_OBJETO_CUSTO");
}

// The currency: one of the three configured; another one shows its rate of the day.
void TF_Cheque_Detalhe::E_MoedaExit(TObject *)
{
    if (!Editando())
        return;
    TField *moeda = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"));
    // Unlike the other code fields, the currency may not be left empty: the exit is refused and
    // the focus returns.
    if (moeda->IsNull())
        Recusa(E_Moeda, QStringLiteral("Moeda Inválida!"), mtWarning);
    const QVariant descricao =
        PegaValorCampo(QStringLiteral("ORLEX_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("CODIGO_INDICE"), QString(), moeda->AsFloat());
    // Two conditions must hold: the code exists with a description, and it is one of the
    // configured currencies. With 1, 2 and 3 configured, a code 7 present in INDICE is still
    // refused.
    if (descricao.isNull() || !MoedaConfigurada(moeda->AsFloat()))
        Recusa(E_Moeda, QStringLiteral("Moeda inválida!"), mtWarning);
    MainTable->FieldByName(QStringLiteral("DESCRICAO_INDICE"))->SetAsVariant(descricao);
    if (!MoedaConfigurada(moeda->AsFloat()))
        MainTable->FieldByName(QStringLiteral("COTACAO_DIA"))
            ->SetAsVariant(Valor({QStringLiteral("SELECT TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY')"
                                                 " || ' - ' ||"),
                                  QStringLiteral("       TO_CHAR(ORLEX_FIN.VALOR_INDICE("
                                                 ":CODIGO_INDICE, TRUNC(SYSDATE)), 'FM9999D00')"),
                                  QStringLiteral("  FROM DUAL")},
                                 {{QStringLiteral("CODIGO_INDICE"), moeda->AsFloat()}}));
    MostraCotacao();
}

void TF_Cheque_Detalhe::E_ValorExit(TObject *)
{
    // On a new cheque nothing has been settled, so an amount of 500.00 also becomes the updated
    // and the open value. On a stored cheque those two may already reflect settlements and must
    // not be reset.
    if (!Inserindo())
        return;
    const QVariant valor = MainTable->FieldByName(QStringLiteral("VALOR"))->AsVariant();
    MainTable->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->SetAsVariant(valor);
    MainTable->FieldByName(QStringLiteral("VALOR_ABERTO"))->SetAsVariant(valor);
}

void TF_Cheque_Detalhe::E_VencimentoOriginalExit(TObject *)
{
    // A new cheque starts with its due date equal to the original one, and leaving the original
    // date again overwrites the due date. On a stored cheque the two may differ, so nothing is
    // copied.
    if (!Inserindo())
        return;
    MainTable->FieldByName(QStringLiteral("VENCIMENTO"))
        ->SetAsVariant(MainTable->FieldByName(QStringLiteral("VENCIMENTO_ORIGINAL"))->AsVariant());
    Foca(E_Portador);
}

void TF_Cheque_Detalhe::E_CodigoBarraExit(TObject *)
{
    // Only a field that was open for writing is taken as a reading; tabbing through a locked one
    // must not rewrite the bank fields.
    if (utiliza_leitor_cheque == 1 && !E_CodigoBarra->ReadOnly())
        RecebeLeitura(E_CodigoBarra->Text());
    // The text is measured after LimpaCMC7 has cleaned it. On an insert, an empty code passes,
    // since a cheque may be entered without one, and 30 characters pass; 29 or 31 are refused.
    const QString codigo = LimpaCMC7(E_CodigoBarra->Text());
    if (Inserindo() && !codigo.isEmpty() && codigo.size() != 30)
        Recusa(E_CodigoBarra,
               QStringLiteral("Quantidade de caracteres inválida para o código de barras !"),
               mtError);
    // An enabled button means the field was opened through it, so it is locked again. With reader
    // type L the button is disabled and the field stays open for the next reading. A refused
    // length never gets here, which leaves the field open for correction.
    if (B_CodigoBarra->Enabled())
        Escrevivel(E_CodigoBarra, false);
}

// ---- Instructions --------------------------------------------------------------------------

bool TF_Cheque_Detalhe::PermissaoInstrucao(const QVariant &codigoInstrucao)
{
    // The database function decides for the current user, and only a result of exactly 1 grants
    // the permission. A null result converts to 0 and counts as a refusal.
    return Valor({QStringLiteral("SELECT ORLEX_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO("
                                 ":CODIGO_INSTRUCAO_COBRANCA)"),
                  QStringLiteral("  FROM DUAL")},
                 {{QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), codigoInstrucao}})
               .toDouble() == 1;
}

// A new instruction of the cheque: its key, the cheque, the user and today.
void TF_Cheque_Detalhe::NovaInstrucao(TDataSet *d)
{
    // The key is taken from the sequence when the record is started, not when it is saved, so an
    // insert that is given up leaves a gap in the numbers.
    d->FieldByName(QStringLiteral("ID_INSTRUCAO_CHEQUE"))
        ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_INSTRUCAO_CHEQUE")));
    d->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))
        ->SetAsVariant(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->Value());
    // The user's code is what the insert statement stores; the name next to it only fills the
    // grid's column until the query is read again.
    d->FieldByName(QStringLiteral("USUARIO"))->SetAsInteger(PegaCodigoUsuario());
    d->FieldByName(QStringLiteral("USERNAME"))->SetAsString(PegaUsuario());
    // Dates count days with the time as a fraction, so floor leaves midnight: 45000.75, which is
    // 18:00, becomes 45000. The server's clock is used, so a wrong workstation date has no effect.
    d->FieldByName(QStringLiteral("DATA"))->SetAsDateTime(std::floor(PegaDataServidor()));
}

// Brings the cheque's own columns up to date after its instructions change, since adding or
// deleting one can alter the stored cheque. Without it, a later save would compare against
// outdated values. Columns not in the list are left untouched, pending changes included.
void TF_Cheque_Detalhe::RelerCheque()
{
    TQuery cheque;
    cheque.SetDatabaseName(BaseDadosDetalhe);
    cheque.SQL()->SetText(QStringLiteral(
        "SELECT VENCIMENTO, VENCIMENTO_ORIGINAL, VALOR, CODIGO_REPRESENTANTE, CODIGO_EMPRESA,\n"
        "       CODIGO_EMPRESA_LOCAL, DATA_BAIXA_PERDA\n"
        "  FROM ORLEX_FIN.CHEQUE_PRE\n"
        " WHERE SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE"));
    cheque.ParamByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->Value());
    cheque.Open();
    // If the cheque is not in the database, the record on the screen is kept as it is.
    if (cheque.IsEmpty())
        return;
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
    // the columns as read now: the save compares them with these, not with the first read
    for (const char *coluna : {"VENCIMENTO", "VENCIMENTO_ORIGINAL", "VALOR", "CODIGO_REPRESENTANTE",
                               "CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL", "DATA_BAIXA_PERDA"}) {
        // A column emptied in the database is passed on as a null value, so that a date or code
        // removed there is also removed here.
        TField *lido = cheque.FieldByName(QLatin1String(coluna));
        MainTable->SetFieldAsRead(MainTable->FieldByName(QLatin1String(coluna)),
                                  lido->IsNull() ? QVariant() : lido->Value());
    }
}

// Adding: a cheque still being inserted is saved first and stays in edit.
void TF_Cheque_Detalhe::B_AdicionaInstrucaoClick(TObject *)
{
    if (!B_AdicionaInstrucao->Enabled())
        return;
    // The instruction row carries the cheque's key, so the cheque has to be stored first. If
    // saving aborts, no instruction is started. Returning to edit lets the user go on with the
    // same cheque.
    if (Inserindo()) {
        Grava();
        MainTable->Edit();
    }
    F_Cheque_Detalhe_Instrucao->NovoRegistro(Q_Instrucao);
    RelerCheque();
}

void TF_Cheque_Detalhe::B_ExcluiInstrucaoClick(TObject *)
{
    // The button's state is tested here as well, because the method can be called directly as well
    // as by a click. A closed or empty list has no current instruction to read a code from.
    if (!B_ExcluiInstrucao->Enabled() || !Q_Instrucao->Active() || Q_Instrucao->IsEmpty())
        return;
    // Permission depends on the kind of instruction in the current row, so it is asked for at each
    // deletion; a refusal aborts before the dialog is called.
    if (!PermissaoInstrucao(
            Q_Instrucao->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value())) {
        MessageDlg(QStringLiteral("Operação não permitida! Usuário: \"") + PegaUsuario() +
                       QStringLiteral("\", não tem permissão na instrução de cobrança.  Por "
                                      "favor, verifique!"),
                   mtInformation, {mbOK}, 0);
        Abort();
    }
    F_Cheque_Detalhe_Instrucao->ExcluiRegistro(Q_Instrucao);
    RelerCheque();
}

void TF_Cheque_Detalhe::Adiciona1Click(TObject *Sender)
{
    if (B_AdicionaInstrucao->Enabled())
        B_AdicionaInstrucaoClick(Sender);
}

void TF_Cheque_Detalhe::Exclui1Click(TObject *Sender)
{
    if (B_ExcluiInstrucao->Enabled())
        B_ExcluiInstrucaoClick(Sender);
}

// ---- Read-only view ------------------------------------------------------------------------

namespace orlex::collection {

// Shows one cheque for viewing by building a list screen that is never shown itself and borrowing
// its record screen. The unique_ptr frees the list at the end, and tela belongs to it, so nothing
// may keep that pointer after the return.
void ConsultaCheque(const QVariant &codigoEmpresa, const QVariant &sequencialCheque,
                    TOrigemConsultaCheque origem)
{
    std::unique_ptr<TF_Cheque> lista(TF_Cheque::Create(nullptr));
    TF_Cheque_Detalhe *tela = lista->F_Cheque_Detalhe;
    // The record is opened before it is handed over as MainTable, since FormShow reads the
    // cheque's key from it straight away.
    lista->AbreCheque(sequencialCheque, codigoEmpresa);
    tela->MainTable = lista->Q_Cheque;
    // Everything is disabled first, then the two ways out are given back, so a control added to
    // the screen later starts out disabled in this view.
    HabilitaControles(tela, false);
    tela->B_Sair->SetEnabled(true);
    tela->Sair1->SetEnabled(true);
    if (origem == TOrigemConsultaCheque::Acompanhamento) {
        for (TWinControl *c : std::initializer_list<TWinControl *>{
                 tela->E_Local, tela->E_Empresa, tela->E_Especie, tela->E_Agente,
                 tela->E_CodigoBarra, tela->E_Cliente, tela->E_Empenho, tela->E_Valor,
                 tela->CB_Custodia})
            c->SetEnabled(false);
        tela->B_Empresa->SetEnabled(false);
        tela->B_Especie->SetEnabled(false);
    } else {
        // The shortcuts are removed along with the items' visibility, so that new and save cannot
        // be reached from the keyboard either.
        for (TMenuItem *m : {tela->Novo1, tela->Grava1}) {
            m->SetVisible(false);
            m->SetShortCut(0);
        }
    }
    // The query is only browsing, so FormShow returns before ControlesPorEstado and the enabled
    // states chosen above remain in force.
    tela->MostraParaConsulta();
}

} // namespace orlex::collection
