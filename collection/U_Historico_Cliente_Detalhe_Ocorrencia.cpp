/*
 * Builds the occurrence dialog's controls in code and attaches one file to the stored row.
 * FormCreate names the column of each bound control, and Liga later supplies the data source, so
 * Liga needs the controls to exist already. The ordinary fields travel through MainTable, while
 * the file's bytes go straight to the database by an UPDATE on the row's key, with the stored name
 * then copied back into MainTable. An empty NOME_ARQUIVO is what enables the attach button when
 * the dialog is shown.
 */
#include "collection/U_Historico_Cliente_Detalhe_Ocorrencia.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"

#include <QFile>

ORLEX_HANDLERS(TF_Historico_Cliente_Detalhe_Ocorrencia, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(btnArquivoClick))

namespace {

// The label is owned by the panel's owner, the form, and parented by the panel: the form frees it
// and the panel displays it.
TLabel *RotuloOcorrencia(TWinControl *pai, const QString &texto, int x, int y)
{
    auto *l = new TLabel(pai->Owner());
    l->SetParent(pai);
    l->SetBounds(x, y, 120, 16);
    l->SetCaption(texto);
    return l;
}

} // namespace

// The inherited creation runs first and the controls are added to the form it leaves. The bound
// controls get a column here but no data source, so they show nothing until Liga is called.
void TF_Historico_Cliente_Detalhe_Ocorrencia::FormCreate(TObject *Sender)
{
    inherited::FormCreate(Sender);
    SetCaption(QStringLiteral("Detalhes Ocorrência"));
    SetClientWidth(560);
    SetClientHeight(330);
    auto *painel = new TPanel(this);
    painel->SetName(QStringLiteral("pnlOcorrencia"));
    painel->SetParent(this);
    painel->SetAlign(alClient);
    painel->SetBevelOuter(bvNone);
    RotuloOcorrencia(painel, QStringLiteral("Data"), 10, 10);
    DBEditData = new TDBEdit(this);
    DBEditData->SetName(QStringLiteral("DBEditData"));
    DBEditData->SetParent(painel);
    DBEditData->SetBounds(10, 28, 140, 24);
    DBEditData->SetDataField(QStringLiteral("DATA"));
    DBRadioGroupTipo = new TDBRadioGroup(this);
    DBRadioGroupTipo->SetName(QStringLiteral("DBRadioGroupTipo"));
    DBRadioGroupTipo->SetParent(painel);
    DBRadioGroupTipo->SetBounds(160, 6, 390, 66);
    DBRadioGroupTipo->SetCaption(QStringLiteral("Tipo Ocorrência"));
    DBRadioGroupTipo->SetColumns(3);
    DBRadioGroupTipo->SetItems({QStringLiteral("Serasa"), QStringLiteral("SCI"),
                                QStringLiteral("SPC"), QStringLiteral("Sefaz"),
                                QStringLiteral("SCPC Boa Vista"), QStringLiteral("Outras")});
    // Paired with the captions by position: the first caption stores "E", the fifth "B", the last
    // "O". Reordering one list without the other would change the letter saved for a caption.
    DBRadioGroupTipo->SetValues({QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("P"),
                                 QStringLiteral("Z"), QStringLiteral("B"), QStringLiteral("O")});
    DBRadioGroupTipo->SetDataField(QStringLiteral("TIPO_CONSULTA"));
    RotuloOcorrencia(painel, QStringLiteral("Histórico"), 10, 78);
    DBMemoHistorico = new TDBMemo(this);
    DBMemoHistorico->SetName(QStringLiteral("DBMemoHistorico"));
    DBMemoHistorico->SetParent(painel);
    DBMemoHistorico->SetBounds(10, 96, 540, 160);
    DBMemoHistorico->SetDataField(QStringLiteral("HISTORICO"));
    DBMemoHistorico->SetMaxLength(1024);
    RotuloOcorrencia(painel, QStringLiteral("Arquivo"), 10, 268);
    DBTextArquivo = new TDBText(this);
    DBTextArquivo->SetName(QStringLiteral("DBTextArquivo"));
    DBTextArquivo->SetParent(painel);
    DBTextArquivo->SetBounds(70, 268, 330, 16);
    DBTextArquivo->SetDataField(QStringLiteral("NOME_ARQUIVO"));
    btnArquivo = new TButton(this);
    btnArquivo->SetName(QStringLiteral("btnArquivo"));
    btnArquivo->SetParent(painel);
    btnArquivo->SetBounds(410, 262, 140, 28);
    btnArquivo->SetCaption(QStringLiteral("&Anexar Arquivo"));
    btnArquivo->OnClick = [this](TObject *s) { btnArquivoClick(s); };
    FirstTabField = DBEditData;
}

void TF_Historico_Cliente_Detalhe_Ocorrencia::Liga(TDataSource *fonte)
{
    DBEditData->SetDataSource(fonte);
    DBRadioGroupTipo->SetDataSource(fonte);
    DBMemoHistorico->SetDataSource(fonte);
    DBTextArquivo->SetDataSource(fonte);
}

// Leaves the attach button alone: FormShow and btnArquivoClick decide its state from the stored
// file name.
void TF_Historico_Cliente_Detalhe_Ocorrencia::HabilitaCampos(bool editaveis)
{
    DBEditData->SetReadOnly(!editaveis);
    DBRadioGroupTipo->SetReadOnly(!editaveis);
    DBMemoHistorico->SetReadOnly(!editaveis);
}

void TF_Historico_Cliente_Detalhe_Ocorrencia::FormShow(TObject *Sender)
{
    FirstTabField = DBEditData;
    // Cleared before the dialog is used again, because btnArquivoClick takes a non-empty name as
    // proof that a file was stored.
    ArquivoAnexado.clear();
    inherited::FormShow(Sender);
    // Set after the inherited show, from the row then current in MainTable. Without a table, or
    // with a name already stored, the button stays off.
    btnArquivo->SetEnabled(
        MainTable && MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString().isEmpty());
}

void TF_Historico_Cliente_Detalhe_Ocorrencia::B_NovoClick(TObject *Sender)
{
    // Unlocked before the inherited handler starts the new record, since the dialog may last have
    // been set read-only.
    HabilitaCampos(true);
    inherited::B_NovoClick(Sender);
}

// The occurrence saved first, then the chosen file's bytes and its name (without folder) stored
// under its key in one statement, inside the transaction of the action: a failure leaves the
// occurrence as it was saved, and no work of the caller is committed by it. A cancelled choice
// changes nothing.
void TF_Historico_Cliente_Detalhe_Ocorrencia::btnArquivoClick(TObject *)
{
    if (!btnArquivo->Enabled() || !MainTable)
        return;
    // Both the memo and the field are tested, so a text typed but not yet passed to the field
    // counts as well as one already in the row. The warning needs both to be blank.
    if (DBMemoHistorico->Text().trimmed().isEmpty() &&
        MainTable->FieldByName(QStringLiteral("HISTORICO"))->AsString().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Histórico não informado! Por favor, verifique!"), mtError,
                   {mbOK}, 0);
        return;
    }
    // The UPDATE below finds the row by its key, so pending changes are saved first. They remain
    // saved even if the user then cancels the file choice.
    if (MainTable->State() == dsInsert || MainTable->State() == dsEdit)
        Grava();
    const QString caminho = orlex::frame::EscolheArquivoAbrir(
        QStringLiteral("Anexar Arquivo"),
        QStringLiteral("Arquivos (*.txt *.pdf *.doc *.xls);;Texto (*.txt);;PDF (*.pdf);;"
                       "Documento (*.doc);;Planilha (*.xls)"));
    if (!caminho.isEmpty()) {
        QFile arquivo(caminho);
        // Raised before the savepoint is opened, so an unreadable file leaves the stored row
        // untouched.
        if (!arquivo.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler o arquivo %1.").arg(caminho));
        const QByteArray bytes = arquivo.readAll();
        const QString nome = ExtractFileName(caminho);
        TDatabase *base = TDatabase::Find(QStringLiteral("Data_Base"));
        // Undoes the work on leaving the block unless Keep was reached, so an exception from
        // ExecSQL stores neither bytes nor name.
        TSavepointGuard trabalho(base);
        auto anexa = orlex::frame::NovaConsulta(
            {QStringLiteral("UPDATE ORLEX_FIN.OCORRENCIA_CLIENTE"
                            "   SET ARQUIVO_OCORRENCIA = :ARQUIVO_OCORRENCIA,"
                            "       NOME_ARQUIVO = :NOME_ARQUIVO, ARQUIVO = NULL"
                            " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :SEQUENCIAL")});
        anexa->ParamByName(QStringLiteral("ARQUIVO_OCORRENCIA"))->SetAsBlob(bytes);
        anexa->ParamByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(nome);
        anexa->ParamByName(QStringLiteral("SEQUENCIAL"))
            ->SetValue(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_OCORRENCIA_CLIENTE"))
                           ->AsVariant());
        anexa->ExecSQL();
        trabalho.Keep();
        // Set after Keep, so a non-empty value means the database accepted the file.
        ArquivoAnexado = nome;
    }
    if (ArquivoAnexado.isEmpty())
        return;
    // The row shows the name the attachment stored, as the database now holds it.
    MainTable->Edit();
    MainTable->SetFieldAsRead(MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO")),
                              ArquivoAnexado);
    // The row now has a file name, which is the same condition that makes FormShow disable the
    // button.
    btnArquivo->SetEnabled(false);
}
