/*
 * Shows one bank's record together with three lists that belong to it: bar-code layouts, statement
 * histories and financial products. The constructor builds the three cached-update queries, all
 * filtered by the bank's code, and each showing of the window reopens them for the current bank
 * and recomputes the lock on its identifying fields. Most handlers that add or change a list row
 * first call GravaBancoEEdita, so the bank row is saved before a child row is made for it, and
 * then hand the query to a companion window. Defaults and checks for layouts and histories sit in
 * the queries' own AfterInsert and BeforePost events. The bank row itself is the shared MainTable,
 * reached through Banco(), and its state decides what many handlers may do.
 */
#include "banking/registers/U_Banco_Detalhe.h"

#include "banking/registers/BancoRegras.h"
#include "banking/registers/U_Banco.h"
#include "banking/registers/U_Banco_Detalhe_Extrato_Bancario.h"
#include "banking/registers/U_Copia_Config_Boleto.h"
#include "banking/registers/U_Detalhe_Banco_Cheque.h"
#include "banking/registers/U_TipoCodBar.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Registro.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <memory>

ORLEX_HANDLERS(TF_Banco_Detalhe, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(DBEdit_CodigoExit), ORLEX_HANDLER(DBEdit_ISPBKeyPress),
               ORLEX_HANDLER(B_ChequeClick), ORLEX_HANDLER(B_AdicionaTipoClick),
               ORLEX_HANDLER(B_ModificaTipoClick), ORLEX_HANDLER(B_ExcluiTipoClick),
               ORLEX_HANDLER(B_CopiaTipoClick), ORLEX_HANDLER(B_AdicionaExtratoClick),
               ORLEX_HANDLER(B_ModificaExtratoClick), ORLEX_HANDLER(B_ExcluiExtratoClick),
               ORLEX_HANDLER(B_AdicionaProdutoClick), ORLEX_HANDLER(B_ExcluiProdutoClick))

TF_Banco_Detalhe *F_Banco_Detalhe = nullptr;

using orlex::frame::NovaConsulta;

namespace banco_detalhe {

// True for a row being changed and for a new one alike; a browsing or closed dataset gives false.
// The pointer is dereferenced untested, so callers that may have no bank must check Banco() first.
bool EmEdicao(TDataSet *d)
{
    return d->State() == dsEdit || d->State() == dsInsert;
}

void Advertencia(const QString &texto)
{
    orlex::ui::ShowMessageBox(texto, QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
}

} // namespace banco_detalhe

using banco_detalhe::EmEdicao;

// Queries, update objects and data sources are created with this window as owner, which is why the
// destructor does not delete them. They must exist before FormCreate and FormShow, whose code uses
// them without testing for null.
TF_Banco_Detalhe::TF_Banco_Detalhe(TComponent *owner) : TF_DetailGrid2(owner)
{
    Q_TipoCodBar = NovaConsulta(
        this, QStringLiteral("Q_TipoCodBar"),
        {
            QStringLiteral("SELECT /*PRG# 3467*/ ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO,"),
            QStringLiteral("       CODIGO_BARRA_PADRAO"),
            QStringLiteral("  FROM ORLEX_FIN.TIPO_CODBAR"),
            QStringLiteral(" WHERE CODIGO_BANCO = :CODIGO_BANCO"),
            QStringLiteral(" ORDER BY ID_TIPO_CODBAR"),
        });
    // With cached updates a posted row stays in memory until the updates are applied; only then do
    // the update object's insert, update or delete statements run.
    Q_TipoCodBar->SetCachedUpdates(true);
    UPD_TipoCodBar = new TUpdateSQL(this);
    UPD_TipoCodBar->SetName(QStringLiteral("UPD_TipoCodBar"));
    UPD_TipoCodBar->InsertSQL()->SetText(QStringLiteral(
        "INSERT /*PRG# 3467*/ INTO ORLEX_FIN.TIPO_CODBAR\n"
        "  (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)\n"
        "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)"));
    // The OLD_ parameter carries the key as it was before editing, so the row is still found if
    // the key column itself is among the changed values. The other two update objects follow the
    // same rule.
    UPD_TipoCodBar->ModifySQL()->SetText(
        QStringLiteral("UPDATE /*PRG# 3467*/ ORLEX_FIN.TIPO_CODBAR\n"
                       "   SET ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO,\n"
                       "       DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO\n"
                       " WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"));
    UPD_TipoCodBar->DeleteSQL()->SetText(
        QStringLiteral("DELETE /*PRG# 3467*/ FROM ORLEX_FIN.TIPO_CODBAR\n"
                       " WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"));
    Q_TipoCodBar->SetUpdateObject(UPD_TipoCodBar);
    // Hooking the dataset and not the buttons means that the defaults and the check also run when
    // a companion window inserts or posts through this same query.
    Q_TipoCodBar->AfterInsert = [this](TDataSet *d) { Q_TipoCodBarAfterInsert(d); };
    Q_TipoCodBar->BeforePost = [this](TDataSet *d) { Q_TipoCodBarBeforePost(d); };
    DS_TipoCodBar = new TDataSource(this);
    DS_TipoCodBar->SetName(QStringLiteral("DS_TipoCodBar"));
    DS_TipoCodBar->SetDataSet(Q_TipoCodBar);
    // Removes every field row of one layout in a single statement. It is only prepared here;
    // B_ExcluiTipoClick passes it on together with the layout query.
    Q_ExcluiCampos =
        NovaConsulta(this, QStringLiteral("Q_ExcluiCampos"),
                     {QStringLiteral("DELETE /*PRG# 3467*/ FROM ORLEX_FIN.CONFIG_BOLETO"),
                      QStringLiteral(" WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR")});

    // The left joins keep a history in the list even when its credit or debit code has no matching
    // row. The DECODEs treat 1 as the special case and everything else, null included, as the
    // other: a search form of 1 reads 'Texto Iniciado Por', while 0 or null reads 'Texto Exato'.
    // The joined and decoded columns are for display, so the update object's statements leave them
    // out.
    Q_HistConcBanco = NovaConsulta(
        this, QStringLiteral("Q_HistConcBanco"),
        {
            QStringLiteral("SELECT * FROM ("),
            QStringLiteral("SELECT /*PRG# 3467*/ H.ID_HISTOR_CONCILIACAO_EXTRATO, H.CODIGO_BANCO,"),
            QStringLiteral("       H.HISTORICO_CORRESPONDENTE, H.CODIGO_HISTORICO_BANCARIO,"),
            QStringLiteral("       H.CODIGO_HISTORICO_BANCARIO_DEB, H.ATUALIZA_EXTRATO,"),
            QStringLiteral("       H.FORMA_BUSCA_HIST_BANCARIO,"),
            QStringLiteral("       HC.DESCRICAO DESC_HIST_CRE, HD.DESCRICAO DESC_HIST_DEB,"),
            QStringLiteral("       DECODE(H.FORMA_BUSCA_HIST_BANCARIO, 1, 'Texto Iniciado Por',"),
            QStringLiteral("              'Texto Exato') DESC_FORMA_BUSCA,"),
            QStringLiteral(
                "       DECODE(H.ATUALIZA_EXTRATO, 1, 'Sim', 'Não') DESC_ATUALIZA_EXTRATO"),
            QStringLiteral("  FROM ORLEX_FIN.HISTORICO_CONCILIACAO_EXTRATO H"),
            QStringLiteral("  LEFT JOIN ORLEX_FIN.HISTORICO_BANCARIO HC"),
            QStringLiteral("    ON HC.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO"),
            QStringLiteral("  LEFT JOIN ORLEX_FIN.HISTORICO_BANCARIO HD"),
            QStringLiteral("    ON HD.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO_DEB"),
            QStringLiteral(" WHERE H.CODIGO_BANCO = :CODIGO_BANCO"),
            QStringLiteral(")"),
            QStringLiteral("ORDER BY HISTORICO_CORRESPONDENTE"),
        });
    Q_HistConcBanco->SetCachedUpdates(true);
    UPD_HistConcBanco = new TUpdateSQL(this);
    UPD_HistConcBanco->SetName(QStringLiteral("UPD_HistConcBanco"));
    UPD_HistConcBanco->InsertSQL()->SetText(QStringLiteral(
        "INSERT /*PRG# 3467*/ INTO ORLEX_FIN.HISTORICO_CONCILIACAO_EXTRATO\n"
        "  (ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO, HISTORICO_CORRESPONDENTE,\n"
        "   CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO,\n"
        "   FORMA_BUSCA_HIST_BANCARIO)\n"
        "VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE,\n"
        "   :CODIGO_HISTORICO_BANCARIO, :CODIGO_HISTORICO_BANCARIO_DEB, :ATUALIZA_EXTRATO,\n"
        "   :FORMA_BUSCA_HIST_BANCARIO)"));
    UPD_HistConcBanco->ModifySQL()->SetText(QStringLiteral(
        "UPDATE /*PRG# 3467*/ ORLEX_FIN.HISTORICO_CONCILIACAO_EXTRATO\n"
        "   SET ID_HISTOR_CONCILIACAO_EXTRATO = :ID_HISTOR_CONCILIACAO_EXTRATO,\n"
        "       CODIGO_BANCO = :CODIGO_BANCO,\n"
        "       HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE,\n"
        "       CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,\n"
        "       CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB,\n"
        "       ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO,\n"
        "       FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO\n"
        " WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO"));
    UPD_HistConcBanco->DeleteSQL()->SetText(QStringLiteral(
        "DELETE /*PRG# 3467*/ FROM ORLEX_FIN.HISTORICO_CONCILIACAO_EXTRATO\n"
        " WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO"));
    Q_HistConcBanco->SetUpdateObject(UPD_HistConcBanco);
    Q_HistConcBanco->AfterInsert = [this](TDataSet *d) { Q_HistConcBancoAfterInsert(d); };
    Q_HistConcBanco->BeforePost = [this](TDataSet *d) { Q_HistConcBancoBeforePost(d); };
    DS_HistConcBanco = new TDataSource(this);
    DS_HistConcBanco->SetName(QStringLiteral("DS_HistConcBanco"));
    DS_HistConcBanco->SetDataSet(Q_HistConcBanco);

    // DESCRICAO comes from the joined product table and is absent from the insert and update
    // statements below. A newly added row therefore has to be given its description by hand, as
    // B_AdicionaProdutoClick does.
    Q_ProdutoFinanceiro = NovaConsulta(
        this, QStringLiteral("Q_ProdutoFinanceiro"),
        {
            QStringLiteral("SELECT /*PRG# 3466*/ BP.ID_BANCO_PRODUTO_FINANCEIRO,"),
            QStringLiteral("       BP.ID_PRODUTO_FINANCEIRO, BP.CODIGO_BANCO, P.DESCRICAO"),
            QStringLiteral("  FROM ORLEX_FIN.BANCO_PRODUTO_FINANCEIRO BP"),
            QStringLiteral("  JOIN ORLEX_FIN.PRODUTO_FINANCEIRO P"),
            QStringLiteral("    ON P.ID_PRODUTO_FINANCEIRO = BP.ID_PRODUTO_FINANCEIRO"),
            QStringLiteral(" WHERE BP.CODIGO_BANCO = :CODIGO_BANCO"),
            QStringLiteral(" ORDER BY BP.ID_PRODUTO_FINANCEIRO"),
        });
    // This query gets no AfterInsert or BeforePost hook, unlike the other two. Code that appends a
    // row must set the key, the product and the bank's code itself.
    Q_ProdutoFinanceiro->SetCachedUpdates(true);
    UPD_ProdutoFinanceiro = new TUpdateSQL(this);
    UPD_ProdutoFinanceiro->SetName(QStringLiteral("UPD_ProdutoFinanceiro"));
    UPD_ProdutoFinanceiro->InsertSQL()->SetText(QStringLiteral(
        "INSERT /*PRG# 3466*/ INTO ORLEX_FIN.BANCO_PRODUTO_FINANCEIRO\n"
        "  (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO, CODIGO_BANCO)\n"
        "VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)"));
    UPD_ProdutoFinanceiro->ModifySQL()->SetText(QStringLiteral(
        "UPDATE /*PRG# 3466*/ ORLEX_FIN.BANCO_PRODUTO_FINANCEIRO\n"
        "   SET ID_PRODUTO_FINANCEIRO = :ID_PRODUTO_FINANCEIRO, CODIGO_BANCO = :CODIGO_BANCO\n"
        " WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO"));
    UPD_ProdutoFinanceiro->DeleteSQL()->SetText(
        QStringLiteral("DELETE /*PRG# 3466*/ FROM ORLEX_FIN.BANCO_PRODUTO_FINANCEIRO\n"
                       " WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO"));
    Q_ProdutoFinanceiro->SetUpdateObject(UPD_ProdutoFinanceiro);
    DS_ProdutoFinanceiro = new TDataSource(this);
    DS_ProdutoFinanceiro->SetName(QStringLiteral("DS_ProdutoFinanceiro"));
    DS_ProdutoFinanceiro->SetDataSet(Q_ProdutoFinanceiro);
}

// Publishes the window through the global pointer and creates the layout and history companions
// once, to be reused by each click. The cheque windows, in contrast, are created anew for every
// opening.
void TF_Banco_Detalhe::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    ::F_Banco_Detalhe = this;
    FirstTabField = DBEdit_Codigo;
    F_TipoCodBar = TF_TipoCodBar::Create(this);
    F_Banco_Detalhe_Extrato_Bancario = TF_Banco_Detalhe_Extrato_Bancario::Create(this);
    DBGrid_TipoCodBar->OnGetCellColors = [this](TObject *, int RecNo, TColumn *, bool Selected,
                                                TColor &, TColor &TextColor) {
        // The selected row takes white text and returns early, so a default layout loses its blue
        // while it is selected.
        if (Selected) {
            TextColor = clWhite;
            return;
        }
        // The value is read by the number of the row being painted, because the dataset's current
        // record is usually a different one. A flag of 1 paints blue; 0 or null converts to
        // something other than 1 and paints black.
        const QVariant padrao = Q_TipoCodBar->RowValue(
            RecNo, Q_TipoCodBar->FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")));
        TextColor = padrao.toInt() == 1 ? clBlue : clBlack;
    };
    DBGrid_Extrato->OnTitleClick = [this](TColumn *Column) {
        OrdenaGridPesquisa(DBGrid_Extrato, Column);
    };
}

// The global is cleared only if it still points here, so destroying an older window does not wipe
// out the pointer to a newer one.
TF_Banco_Detalhe::~TF_Banco_Detalhe()
{
    if (::F_Banco_Detalhe == this)
        ::F_Banco_Detalhe = nullptr;
}

// Runs at every showing, so a window that is reused starts on the electronic-payment page with the
// lists and the lock of the bank now current, not those of the previous one.
void TF_Banco_Detalhe::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit_Codigo;
    PageControl1->SetActivePage(TS_PagamentoEletronico);
    TF_DetailGrid2::FormShow(Sender);
    AbreListas();
    AplicaBloqueio();
}

// Gives an invalid QVariant when no bank table is attached. During an insert it returns what the
// unsaved row holds at that moment, which may still be null.
QVariant TF_Banco_Detalhe::CodigoBanco() const
{
    return Banco() ? Banco()->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value() : QVariant();
}

// Each query is closed before its parameter changes and then opened again, since an open result
// would keep showing the former bank. For a new bank without a code the parameter is null, and as
// an SQL comparison with null matches nothing, the lists open empty but usable.
void TF_Banco_Detalhe::AbreListas()
{
    const QVariant codigo = CodigoBanco();
    for (TQuery *q : {Q_TipoCodBar, Q_ProdutoFinanceiro, Q_HistConcBanco}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_BANCO"))->SetValue(codigo);
        q->Open();
    }
}

// A row being inserted is not locked, and the state test comes first so that the homologation
// question is not even asked for it. FormShow is the only caller, so the lock keeps its value
// until the window is shown again.
void TF_Banco_Detalhe::AplicaBloqueio()
{
    FBloqueado = Banco() && Banco()->State() != dsInsert && BancoHomologadoParaBoleto();
    for (TDBEdit *e : {DBEdit_Codigo, DBEdit_Nome}) {
        e->SetReadOnly(FBloqueado);
        e->SetColor(FBloqueado ? clMenu : clWindow);
    }
    DBCheckBox_Correspondente->SetEnabled(!FBloqueado);
}

bool TF_Banco_Detalhe::BancoHomologadoParaBoleto() const
{
    return orlex::banking::BancoHomologado(CodigoBanco());
}

// Looks up the name and web page stored for the code just left and writes both into the bank row;
// a null code skips the lookup and sets both to null. The guards matter because the fields can be
// written only while the row is in edit or insert, and a locked bank must keep its name.
void TF_Banco_Detalhe::DBEdit_CodigoExit(TObject *)
{
    if (!Banco() || !EmEdicao(Banco()) || FBloqueado)
        return;
    const QVariant codigo = CodigoBanco();
    const auto campo = [&](const QString &nome) {
        return codigo.isNull() ? QVariant()
                               : PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"), nome,
                                                QStringLiteral("CODIGO_BANCO"), QString(), codigo);
    };
    const QVariant nome = campo(QStringLiteral("NOME"));
    const QVariant pagina = campo(QStringLiteral("HOME_PAGE"));
    Banco()->FieldByName(QStringLiteral("NOME"))->SetValue(nome);
    Banco()->FieldByName(QStringLiteral("HOME_PAGE"))->SetValue(pagina);
}

// Replacing the key with the null character swallows it. For example, '7' and backspace pass
// through, while 'a' or '-' is dropped. The comparison with '0' to '9' also refuses digits of
// other scripts, which a general digit test would accept.
void TF_Banco_Detalhe::DBEdit_ISPBKeyPress(TObject *, QChar &Key)
{
    if (!Key.isNull() && !(Key >= u'0' && Key <= u'9') && Key != QChar(u'\b'))
        Key = QChar();
}

// One handler serves all seven cheque buttons and picks the window by comparing Sender, so a new
// button needs its own branch here. With an unknown sender nothing is created and the bank row is
// left untouched. The unique_ptr destroys the window once its modal run has ended.
void TF_Banco_Detalhe::B_ChequeClick(TObject *Sender)
{
    std::unique_ptr<TForm> janela;
    if (Sender == B_ChequeValor)
        janela.reset(TF_Detalhe_Banco_Cheque_Valores::Create(this));
    else if (Sender == B_ChequeExtenso1)
        janela.reset(TF_Detalhe_Banco_Cheque_Extenso::Create(this));
    else if (Sender == B_ChequeExtenso2)
        janela.reset(TF_Detalhe_Banco_Cheque_Extenso2::Create(this));
    else if (Sender == B_ChequeNominal)
        janela.reset(TF_Detalhe_Banco_Cheque_Nominal::Create(this));
    else if (Sender == B_ChequeData)
        janela.reset(TF_Detalhe_Banco_Cheque_Data::Create(this));
    else if (Sender == B_ChequeAno)
        janela.reset(TF_Detalhe_Banco_Cheque_Ano::Create(this));
    else if (Sender == B_ChequeVencimento)
        janela.reset(TF_Detalhe_Banco_Cheque_Vencimento::Create(this));
    if (!janela)
        return;
    // The bank row is put into editing before the modal window opens. A row already being edited
    // or inserted is left as it is, and NO_Update keeps a browsing row from entering edit.
    if (Banco() && !EmEdicao(Banco()) && !NO_Update)
        Banco()->Edit();
    janela->ShowModal();
}

void TF_Banco_Detalhe::GravaBancoEEdita()
{
    // The insert state has to be remembered before saving, because the save can move the row out
    // of it. Banco() is used untested here, so a caller needs an attached bank table.
    const bool novo = Banco()->State() == dsInsert;
    if (EmEdicao(Banco()))
        Grava();
    // Tested again, not assumed: if the row is still in edit or insert after the save, a further
    // Edit is not requested.
    if (!EmEdicao(Banco()))
        Banco()->Edit();
    // A new bank's lists were opened in FormShow, possibly before any code was entered. For
    // instance, if the user then enters 900, they still carry the earlier parameter until this
    // call reopens them with 900. An existing bank's lists already match its code and are not
    // reread.
    if (novo)
        AbreListas();
}

// ---- Bar-code layouts ----------------------------------------------------------------------

void TF_Banco_Detalhe::Q_TipoCodBarAfterInsert(TDataSet *DataSet)
{
    // The key is set as soon as the row is inserted, so it is already there when BeforePost needs
    // it to tell this layout from the bank's others.
    DataSet->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))
        ->SetValue(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_TIPO_CODBAR")));
    DataSet->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetValue(CodigoBanco());
    DataSet->FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"))->SetAsInteger(0);
}

// Keeps a bank to one default layout. Any flag other than 1, null included, is normalised to 0 and
// needs no check. With a flag of 1, the bank's code and this row's own key are passed to the
// check, so that editing the present default is not mistaken for a second one.
void TF_Banco_Detalhe::Q_TipoCodBarBeforePost(TDataSet *DataSet)
{
    TField *padrao = DataSet->FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"));
    if (padrao->AsInteger() != 1) {
        padrao->SetAsInteger(0);
        return;
    }
    if (orlex::banking::ExisteOutroTipoCodBarPadrao(
            DataSet->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value(),
            DataSet->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value())) {
        orlex::ui::ShowMessageBox(QStringLiteral("Operação não permitida! Já existe um Tipo de "
                                                 "Codigo de Barras Padrão para este Banco."),
                                  QStringLiteral(".:: Informação ::."), MB_OK | MB_ICONINFORMATION);
        // Abort raises the silent exception that stops the post, so the row stays in editing and
        // the user can clear the flag or cancel.
        Abort();
    }
}

// The bank is saved first because a layout row carries the bank's code. The empty test must follow
// that save, which may have reopened the list; when there is nothing to modify, the call ends with
// the bank saved and in editing.
void TF_Banco_Detalhe::AbreTipoCodBar(bool novo)
{
    GravaBancoEEdita();
    if (novo)
        F_TipoCodBar->NovoRegistro(Q_TipoCodBar);
    else if (!Q_TipoCodBar->IsEmpty())
        F_TipoCodBar->AlteraRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::B_AdicionaTipoClick(TObject *)
{
    AbreTipoCodBar(true);
}

void TF_Banco_Detalhe::B_ModificaTipoClick(TObject *)
{
    AbreTipoCodBar(false);
}

void TF_Banco_Detalhe::B_ExcluiTipoClick(TObject *)
{
    if (Q_TipoCodBar->IsEmpty()) {
        banco_detalhe::Advertencia(
            QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"));
        return;
    }
    // One question, then the layout and its fields leave together or not at all.
    const QVariant id = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value();
    // The number of field rows chooses which question is asked: with 3 fields the user is warned
    // that they go too, with 0 a plain confirmation appears. Either refusal returns before
    // anything is deleted.
    if (orlex::banking::QuantidadeCamposTipoCodBar(id) > 0) {
        if (orlex::ui::ShowMessageBox(
                QStringLiteral("Existem registros de campos para esse tipo de CodBar.\n"
                               "Deseja excluir eles para poder continuar?"),
                QStringLiteral(".:: Confirmação ::."), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    } else if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, {mbYes, mbNo},
                          0) != mrYes) {
        return;
    }
    orlex::banking::ExcluiTipoCodBarComCampos(Q_TipoCodBar, Q_ExcluiCampos);
    // Only a browsing bank row is moved into edit; one already being edited or inserted keeps its
    // state and its pending values.
    if (Banco() && Banco()->State() == dsBrowse)
        Banco()->Edit();
}

// Copies the selected layout through a modal window and then rereads the list. The inner block
// destroys that window before the query is reopened.
void TF_Banco_Detalhe::B_CopiaTipoClick(TObject *)
{
    if (Q_TipoCodBar->IsEmpty()) {
        banco_detalhe::Advertencia(
            QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"));
        return;
    }
    // The key is taken before the list is closed, as reopening loses the current record; the
    // Locate at the end uses it to return to the same layout. The bank parameter stays set on the
    // query, so it is not assigned again.
    const QVariant id = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value();
    {
        std::unique_ptr<TF_Copia_Config_Boleto> copia(TF_Copia_Config_Boleto::Create(this));
        copia->Prepara(CodigoBanco(), Banco()->FieldByName(QStringLiteral("NOME"))->AsString(), id,
                       Q_TipoCodBar->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
        copia->ShowModal();
    }
    Q_TipoCodBar->Close();
    Q_TipoCodBar->Open();
    Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), id);
}

// ---- Statement histories -------------------------------------------------------------------

void TF_Banco_Detalhe::Q_HistConcBancoAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"))
        ->SetValue(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO")));
    DataSet->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetValue(CodigoBanco());
    // A new history starts with 1 and 0, the values that the list's DECODEs show as 'Sim' and
    // 'Texto Exato'.
    DataSet->FieldByName(QStringLiteral("ATUALIZA_EXTRATO"))->SetAsInteger(1);
    DataSet->FieldByName(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"))->SetAsInteger(0);
}

// The text is trimmed before the test, so a description made only of spaces is refused like an
// empty one. Abort then stops the post and leaves the row open for correction.
void TF_Banco_Detalhe::Q_HistConcBancoBeforePost(TDataSet *DataSet)
{
    if (DataSet->FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE"))
            ->AsString()
            .trimmed()
            .isEmpty()) {
        orlex::ui::ShowMessageBox(QStringLiteral("Campo descrição precisa ser preenchido."),
                                  QStringLiteral("Informação"), MB_OK | MB_ICONINFORMATION);
        Abort();
    }
}

void TF_Banco_Detalhe::B_AdicionaExtratoClick(TObject *)
{
    GravaBancoEEdita();
    F_Banco_Detalhe_Extrato_Bancario->NovoRegistro(Q_HistConcBanco);
    // The description columns are worked out by the SELECT, and none of this window's code fills
    // them for a new or changed row.
    F_Banco_Detalhe_Extrato_Bancario->ReleLista();
}

void TF_Banco_Detalhe::B_ModificaExtratoClick(TObject *)
{
    // Saving comes before the empty test, so the bank row is saved and put back into editing even
    // if there is no history to modify. The delete handler below keeps the same order.
    GravaBancoEEdita();
    if (Q_HistConcBanco->IsEmpty())
        return;
    F_Banco_Detalhe_Extrato_Bancario->AlteraRegistro(Q_HistConcBanco);
    F_Banco_Detalhe_Extrato_Bancario->ReleLista();
}

void TF_Banco_Detalhe::B_ExcluiExtratoClick(TObject *)
{
    GravaBancoEEdita();
    if (Q_HistConcBanco->IsEmpty())
        return;
    F_Banco_Detalhe_Extrato_Bancario->ExcluiRegistro(Q_HistConcBanco);
}

// ---- Financial products --------------------------------------------------------------------

void TF_Banco_Detalhe::B_AdicionaProdutoClick(TObject *)
{
    // The save has to come first: the code read next is then that of the saved bank, and it is
    // used both to filter the search and to fill the new row. A null code ends the handler before
    // any row is appended.
    GravaBancoEEdita();
    const QVariant codigo = CodigoBanco();
    if (codigo.isNull())
        return;
    // The bank's code is a number of the saved row, never text a user typed into the SQL.
    const QString sql =
        QStringLiteral("SELECT /*PRG# 3466*/ P.ID_PRODUTO_FINANCEIRO \"Código\","
                       " P.DESCRICAO \"Descrição\" FROM ORLEX_FIN.PRODUTO_FINANCEIRO P"
                       " WHERE P.ID_PRODUTO_FINANCEIRO NOT IN (SELECT BP.ID_PRODUTO_FINANCEIRO"
                       " FROM ORLEX_FIN.BANCO_PRODUTO_FINANCEIRO BP WHERE BP.CODIGO_BANCO = %1)")
            .arg(qint64(codigo.toLongLong()));
    // The row is appended before the search opens, so a search closed without a choice must cancel
    // it or an empty row would remain. The search offers only products not yet linked: with
    // products 1, 2 and 3 and a bank that has 2, it lists 1 and 3.
    Q_ProdutoFinanceiro->Append();
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch);
    if (escolha.isNull()) {
        Q_ProdutoFinanceiro->Cancel();
        return;
    }
    // The sequence is asked for only after a product has been chosen, so an abandoned search takes
    // no number.
    Q_ProdutoFinanceiro->FieldByName(QStringLiteral("ID_BANCO_PRODUTO_FINANCEIRO"))
        ->SetValue(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_BANCO_PRODUTO_FINANCEIRO")));
    Q_ProdutoFinanceiro->FieldByName(QStringLiteral("ID_PRODUTO_FINANCEIRO"))->SetValue(escolha);
    Q_ProdutoFinanceiro->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetValue(codigo);
    // Filled only so that the grid can show the product's name at once; the insert statement does
    // not write this column.
    Q_ProdutoFinanceiro->FieldByName(QStringLiteral("DESCRICAO"))
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.PRODUTO_FINANCEIRO"),
                                  QStringLiteral("DESCRICAO"),
                                  QStringLiteral("ID_PRODUTO_FINANCEIRO"), QString(), escolha));
    orlex::frame::GravaRegistro(Q_ProdutoFinanceiro, nullptr,
                                orlex::frame::TFimEscrita::NoTrabalhoAberto);
}

// The bank row enters editing before the empty test and the question, so it stays in editing even
// when the list is empty or the user answers no. Unlike adding a product, removing one does not
// save the bank first.
void TF_Banco_Detalhe::B_ExcluiProdutoClick(TObject *)
{
    if (Banco() && !EmEdicao(Banco()))
        Banco()->Edit();
    if (Q_ProdutoFinanceiro->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir o registro ?"), mtConfirmation, {mbYes, mbNo},
                   0) != mrYes)
        return;
    orlex::frame::ExcluiRegistro(Q_ProdutoFinanceiro, nullptr,
                                 orlex::frame::TFimEscrita::NoTrabalhoAberto);
}
