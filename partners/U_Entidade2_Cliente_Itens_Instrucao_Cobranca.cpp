#include "partners/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Funcoes.h"
#include "partners/U_Entidade2_Cliente.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Entidade2_Cliente_Itens_Instrucao_Cobranca, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormCloseQuery), ORLEX_HANDLER(b_familiaClick),
               ORLEX_HANDLER(DBEdit3Exit), ORLEX_HANDLER(DBEdit3KeyDown))

TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::TF_Entidade2_Cliente_Itens_Instrucao_Cobranca(
    TComponent *owner)
    : TF_DetailGrid2(owner)
{
    dsInstrucao = new TDataSource(this);
    dsInstrucao->SetName(QStringLiteral("dsInstrucao"));
    if (auto *cliente = dynamic_cast<TF_Entidade2_Cliente *>(owner))
        dsInstrucao->SetDataSet(cliente->Q_Instrucao_Cliente);
    // The register's transaction stays open: the save is a piece of it.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit3;
    TF_DetailGrid2::FormShow(Sender);
}

// The question of the window before the record base's own (which follows a "Não" while the
// row is still changed).
void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::FormCloseQuery(TObject *, bool &CanClose)
{
    if (!MainTable || (MainTable->State() != dsEdit && MainTable->State() != dsInsert))
        return;
    switch (Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                    QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        Grava();
        break;
    case IDCANCEL:
        CanClose = false;
        break;
    default:
        break;
    }
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::DBEdit3KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_familia->Enabled())
        b_familia->Click();
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::b_familiaClick(TObject *)
{
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT descricao \"Descrição\", codigo_instrucao_cobranca "
                                     "\"Código\" FROM ORLEX_FIN.INSTRUCAO_COBRANCA"));
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull() || !MainTable)
        return;
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->SetValue(escolha);
    DBEdit3Exit(DBEdit3);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::Complemento(bool habilitado)
{
    DBEdit5->SetEnabled(habilitado);
    DBEdit5->SetColor(habilitado ? clWindow : clBtnFace);
}

void TF_Entidade2_Cliente_Itens_Instrucao_Cobranca::DBEdit3Exit(TObject *)
{
    if (!MainTable || (MainTable->State() != dsEdit && MainTable->State() != dsInsert))
        return;
    const QVariant codigo =
        MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value();
    MainTable->FieldByName(QStringLiteral("DESCRICAO"))
        ->SetValue(PegaValorCampo(QStringLiteral("ORLEX_FIN.INSTRUCAO_COBRANCA"),
                                  QStringLiteral("DESCRICAO"),
                                  QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(), codigo));
    // An instruction given as a value ("V") takes no typed complement.
    Complemento(PegaValorCampo(QStringLiteral("ORLEX_FIN.INSTRUCAO_COBRANCA"),
                               QStringLiteral("TIPO_COMPLEMENTO"),
                               QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(), codigo)
                    .toString() != u"V");
}
