/*
 * Edits one material that a supplier supplies, reading it from a view that carries the material's
 * name and writing it to the table behind. PreparaDetalhe comes first and opens the row; FormShow
 * then loads the units and, by modifica, locks or frees the material. Row changes go through
 * AtualizaEstado, which refreshes the save button, shows the material's name and may fill in the
 * supplier's own code. Saving, from the button, from a new row or on closing, goes through
 * GravaDetalhe, which reports the saved supplier and material to the register.
 */
#include "partners/U_Entidade2_Fornecedor_Material.h"

#include "frame/BaseFormKeys.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "partners/DadosFornecedorAbas.h"
#include "partners/NovosComponentes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Entidade2_Fornecedor_Material, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_GravaClick),
               ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(EditKeyDown),
               ORLEX_HANDLER(SpeedButton1Click), ORLEX_HANDLER(DBEdit1Exit))

TF_Entidade2_Fornecedor_Material *F_Entidade2_Fornecedor_Material = nullptr;

using namespace orlex::partners;

TF_Entidade2_Fornecedor_Material::TF_Entidade2_Fornecedor_Material(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    // NOME_MATERIAL is here for reading and is absent from the insert and update below. A new
    // editable column has to be added to this list and to both of those statements.
    qryFornecimento =
        NovaQuery(this, "qryFornecimento",
                  QStringLiteral(
                      "SELECT /*PRG # 4373*/ V.SEQUENCIAL_MATERIAL_FORNECEDOR, V.CODIGO_FORNECEDOR,"
                      " V.CODIGO_MATERIAL, V.CODIGO_UNIDADE_MEDIDA, V.CODIGO_MATERIAL_FORNECEDOR, "
                      "V.DESCRICAO,"
                      " V.CATEGORIA, V.SUBCATEGORIA, V.GRUPO, V.SUBGRUPO, V.NOME_MATERIAL"
                      "  FROM ORLEX_MAT.V_MATERIAL_FORNECEDOR V"
                      " WHERE V.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND V.CODIGO_MATERIAL = "
                      ":CODIGO_MATERIAL"));
    for (const char *p : {"CODIGO_FORNECEDOR", "CODIGO_MATERIAL"})
        qryFornecimento->ParamByName(QLatin1String(p))->SetDataType(ftFloat);
    // The row is found by its sequence number, so the material itself can be changed by the
    // update. The supplier is not in SET and stays as inserted.
    usqlFornecimento = NovaAtualizacao(
        this, "usqlFornecimento", qryFornecimento,
        QStringLiteral("INSERT /*PRG # 4373*/ INTO ORLEX_MAT.MATERIAL_FORNECEDOR "
                       "(SEQUENCIAL_MATERIAL_FORNECEDOR,"
                       " CODIGO_FORNECEDOR, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                       "CODIGO_MATERIAL_FORNECEDOR,"
                       " DESCRICAO, CATEGORIA, SUBCATEGORIA, GRUPO, SUBGRUPO) VALUES "
                       "(:SEQUENCIAL_MATERIAL_FORNECEDOR,"
                       " :CODIGO_FORNECEDOR, :CODIGO_MATERIAL, :CODIGO_UNIDADE_MEDIDA, "
                       ":CODIGO_MATERIAL_FORNECEDOR,"
                       " :DESCRICAO, :CATEGORIA, :SUBCATEGORIA, :GRUPO, :SUBGRUPO)"),
        QStringLiteral(
            "UPDATE /*PRG # 4373*/ ORLEX_MAT.MATERIAL_FORNECEDOR SET CODIGO_MATERIAL = "
            ":CODIGO_MATERIAL,"
            " CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA,"
            " CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR, DESCRICAO = :DESCRICAO,"
            " CATEGORIA = :CATEGORIA, SUBCATEGORIA = :SUBCATEGORIA, GRUPO = :GRUPO, SUBGRUPO = "
            ":SUBGRUPO"
            " WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :OLD_SEQUENCIAL_MATERIAL_FORNECEDOR"),
        QStringLiteral(
            "DELETE /*PRG # 4373*/ FROM ORLEX_MAT.MATERIAL_FORNECEDOR"
            " WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :OLD_SEQUENCIAL_MATERIAL_FORNECEDOR"));
    dsFornecimento = NovaFonte(this, "dsFornecimento", qryFornecimento);
    // The key is drawn from the sequence when the row is appended, not when it is saved, so an
    // abandoned new row leaves a gap in the numbers. FFornecedor must already be set.
    qryFornecimento->AfterInsert = [this](TDataSet *) {
        qryFornecimento->FieldByName(QStringLiteral("SEQUENCIAL_MATERIAL_FORNECEDOR"))
            ->SetValue(ValorDaConsulta(QStringLiteral(
                "SELECT /*PRG # 4373*/ ORLEX_MAT.SQ_MATERIAL_FORNECEDOR.NEXTVAL FROM DUAL")));
        qryFornecimento->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(FFornecedor);
    };
    qryFornecimento->OnUpdateError = [](TDataSet *, EDatabaseError &e, TUpdateKind,
                                        TUpdateAction &action) {
        // The named constraint means that the material is already there; other errors get a
        // general text without the database's message.
        Application->MessageBox(e.Message().contains(QLatin1String("ORLEX_MAT.MAT0166_0001"))
                                    ? QStringLiteral("Este material já está cadastrado.")
                                    : QStringLiteral("Erro durante a gravação dos dados."),
                                QStringLiteral("Mensagem"), MB_OK | MB_ICONWARNING);
        action = uaAbort;
    };
    dsFornecimento->OnDataChange = [this](TObject *, TField *) { AtualizaEstado(); };
    // The list of units, ordered by description. It is opened in FormShow, not here.
    Q_Unidade = NovaQuery(this, "Q_Unidade",
                          QStringLiteral("SELECT /*PRG # 4373*/ CODIGO_UNIDADE_MEDIDA, DESCRICAO"
                                         "  FROM ORLEX_MAT.UNIDADE_MEDIDA ORDER BY DESCRICAO"));
    dsUnidade = NovaFonte(this, "dsUnidade", Q_Unidade);
}

void TF_Entidade2_Fornecedor_Material::FormCreate(TObject *) {}

void TF_Entidade2_Fornecedor_Material::PreparaDetalhe(double CFornec, double CFamilia,
                                                      double CGrupo, double CMaterial, bool Insere)
{
    // Family and group do not take part in the row's query; they narrow the material search in
    // SpeedButton1Click.
    FFornecedor = CFornec;
    FFamilia = CFamilia;
    FGrupo = CGrupo;
    FMaterial = CMaterial;
    qryFornecimento->Close();
    qryFornecimento->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(CFornec);
    qryFornecimento->ParamByName(QStringLiteral("CODIGO_MATERIAL"))->SetAsFloat(CMaterial);
    // The fields are there once the query is open, so the required flag is lifted after this line.
    // It must also come before a new row is posted, since nothing here fills in the name.
    qryFornecimento->Open();
    // The material's name is looked up from its table, never typed.
    qryFornecimento->FieldByName(QStringLiteral("NOME_MATERIAL"))->SetRequired(false);
    if (Insere)
        qryFornecimento->Append();
}

void TF_Entidade2_Fornecedor_Material::FormShow(TObject *)
{
    // Closed and reopened at each showing, so units added since the last one appear.
    Q_Unidade->Close();
    Q_Unidade->Open();
    // When an existing row is changed the material is fixed, and all three ways to it are shut:
    // typing, entering the edit and the search button.
    DBEdit1->SetReadOnly(modifica);
    DBEdit1->SetEnabled(!modifica);
    SpeedButton1->SetEnabled(!modifica);
    // The material's edit is disabled under modifica and could not take the focus, so the next
    // edit gets it.
    TWinControl *foco = modifica ? static_cast<TWinControl *>(DBEdit2) : DBEdit1;
    if (foco->CanFocus())
        foco->SetFocus();
    AtualizaEstado();
}

void TF_Entidade2_Fornecedor_Material::AtualizaEstado()
{
    // The label is tested too, because the exit handler called below writes to it.
    if (!B_Grava || !DBEdit1 || !lblMaterial)
        return;
    // Saving is offered just while the row is being inserted or edited.
    B_Grava->SetEnabled(EmEdicao(qryFornecimento));
    DBEdit1Exit(DBEdit1);
}

bool TF_Entidade2_Fornecedor_Material::GravaDetalhe()
{
    // Does not return false: an exception from here leaves the register's callback uncalled and
    // the window open.
    GravaLinhaPropria(qryFornecimento);
    // Both codes come from the saved row, so a material changed in the edit is reported under its
    // new code.
    if (AtualizaGridMaterial)
        AtualizaGridMaterial(
            qryFornecimento->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat(),
            qryFornecimento->FieldByName(QStringLiteral("CODIGO_MATERIAL"))->AsFloat());
    return true;
}

void TF_Entidade2_Fornecedor_Material::B_GravaClick(TObject *)
{
    // Makes the current edit hand over its text before the row is saved.
    orlex::frame::TiraFoco(this);
    if (GravaDetalhe()) {
        SetModalResult(mrOk);
        // Without a modal loop to end the window on mrOk, it has to be closed here.
        if (!Modal())
            Close();
    }
}

void TF_Entidade2_Fornecedor_Material::B_NovoClick(TObject *)
{
    orlex::frame::TiraFoco(this);
    // Appending with an edit pending would mix two rows, so the current one is saved first.
    if (EmEdicao(qryFornecimento) && !GravaDetalhe())
        return;
    qryFornecimento->Append();
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Entidade2_Fornecedor_Material::B_SairClick(TObject *)
{
    // The row is left as it is; the closing step decides on unsaved data.
    SetModalResult(mrCancel);
    if (!Modal())
        Close();
}

void TF_Entidade2_Fornecedor_Material::FormClose(TObject *, TCloseAction &Action)
{
    PerguntaGravarDados(
        qryFornecimento, [this] { return GravaDetalhe(); }, Action);
    // If the closing was stopped, both queries stay open, as the controls still show their data.
    if (Action != caNone) {
        qryFornecimento->Close();
        Q_Unidade->Close();
    }
}

void TF_Entidade2_Fornecedor_Material::EditKeyDown(TObject *, int &Key, TShiftState)
{
    // The enabled test keeps F3 from changing a material that modifica has locked, because Click
    // called from code does not depend on the user being able to press the button.
    if (Key == VK_F3 && SpeedButton1->Enabled())
        SpeedButton1->Click();
}

void TF_Entidade2_Fornecedor_Material::SpeedButton1Click(TObject *)
{
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    // The list is limited to the family and group given to PreparaDetalhe. The :WordSearch
    // parameter is not bound here but left to the search window, which is why that option is on.
    q->SQL()->SetText(
        QStringLiteral("SELECT /*PRG # 4373*/ NOME \"Nome\", CODIGO_MATERIAL \"Código\""
                       "  FROM ORLEX_MAT.MATERIAL"
                       " WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA AND CODIGO_GRUPO = :CODIGO_GRUPO"
                       "   AND NOME LIKE :WordSearch ORDER BY NOME"));
    q->ParamByName(QStringLiteral("CODIGO_FAMILIA"))->SetAsFloat(FFamilia);
    q->ParamByName(QStringLiteral("CODIGO_GRUPO"))->SetAsFloat(FGrupo);
    // The name is column 1 and the code column 2, so the code is returned.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    // A field can be set only in a row under edit; a new row already is, and is left in that
    // state.
    if (!EmEdicao(qryFornecimento))
        qryFornecimento->Edit();
    qryFornecimento->FieldByName(QStringLiteral("CODIGO_MATERIAL"))
        ->SetAsFloat(double(qint64(escolha.toDouble())));
    // Setting the field does not make the edit run its exit, so the name is looked up here.
    DBEdit1Exit(DBEdit1);
}

void TF_Entidade2_Fornecedor_Material::DBEdit1Exit(TObject *)
{
    // Emptied before the checks, so that the name of an earlier material does not remain beside a
    // blank code.
    lblMaterial->SetCaption(QString());
    if (!qryFornecimento->Active() || DBEdit1->Text().trimmed().isEmpty())
        return;
    lblMaterial->SetCaption(PegaValorCampo(QStringLiteral("ORLEX_MAT.MATERIAL"),
                                           QStringLiteral("Nome"),
                                           QStringLiteral("Codigo_Material"), QString(),
                                           TextoParaNumero(DBEdit1->Text(), 0))
                                .toString());
    TField *proprio = qryFornecimento->FieldByName(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"));
    // A blank supplier code takes the material's own: choosing material 1500 puts "1500" there,
    // while a code already typed is kept. Setting the field raises a data change that leads back
    // here through AtualizaEstado, and the blank test ends that loop. For the same reason a code
    // cleared during an edit is filled in again.
    if (EmEdicao(qryFornecimento) && proprio->AsString().trimmed().isEmpty() &&
        !qryFornecimento->FieldByName(QStringLiteral("CODIGO_MATERIAL"))->IsNull())
        proprio->SetAsString(
            qryFornecimento->FieldByName(QStringLiteral("CODIGO_MATERIAL"))->AsString());
}
