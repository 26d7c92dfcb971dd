// "Fornecimento" of the supplier register (PaginasFornecedor.h): the groups the supplier
// supplies and the materials of the selected group.
#include "frame/C_PesquisaGlobal.h"
#include "partners/DadosFornecedorAbas.h"
#include "partners/NovosComponentes.h"
#include "partners/PaginasFornecedor.h"
#include "partners/PaginasFornecedorControles.h"
#include "partners/U_Entidade2_Fornecedor_Grupo.h"
#include "partners/U_Entidade2_Fornecedor_Grupo_Adiciona.h"
#include "partners/U_Entidade2_Fornecedor_Material.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <memory>

using namespace orlex::partners;

namespace pagina_fornecimento {

// The quick search's columns of each list, in the chooser's order; the first ones are codes.
const char *const ColunasGrupo[] = {"CODIGO_FAMILIA", "DESCRICAO_FAMILIA", "CODIGO_GRUPO",
                                    "DESCRICAO_GRUPO"};
// The chooser's item index is used directly as the index into this array, so the entries must keep
// the order of the items given to cbPesquisaMaterial. Index 0 is also the one the key filter
// treats as numeric.
const char *const ColunasMaterial[] = {"CODIGO_MATERIAL", "NOME_MATERIAL"};

// The first row whose chosen column starts with the text, case-insensitive (a failed locate is
// ignored).
void Localiza(TQuery *q, const char *coluna, const QString &texto)
{
    // Clearing the search box leaves the cursor where it is instead of jumping to the first row,
    // and a closed query is never searched.
    if (texto.isEmpty() || !q->Active())
        return;
    try {
        // With loPartialKey the typed text needs to match only the beginning of the value: "par"
        // finds a group called "PARAFUSOS", since case is ignored too.
        q->Locate(QLatin1String(coluna), texto, loCaseInsensitive | loPartialKey);
    } catch (const Exception &) {
    }
}

// Only digits and backspace while a code column is chosen.
void SomenteDigitos(QChar &key)
{
    // Setting the key to the null character makes the edit discard it. With a code column chosen
    // "7" passes and "a" is dropped; QChar(8) is backspace, which has to pass so that typed digits
    // can be erased.
    if (key != QChar(8) && !key.isDigit())
        key = QChar();
}

} // namespace pagina_fornecimento

namespace pf = pagina_fornecimento;

// Builds the page in a fixed order: queries and data sources, then controls, then event handlers,
// because the handlers use both the queries and the buttons. No query is opened here; that waits
// for Abre, when the supplier's code is asked for. The owner is kept because the modal forms are
// later created with it.
TPaginaFornecimentoFornecedor::TPaginaFornecimentoFornecedor(TComponent *owner, TWinControl *pagina)
    : FOwner(owner)
{
    // The left joins keep a supplier's group in the list even when its family or group name is not
    // found; the name is then just empty. A group is matched by family and group code together, so
    // the group code alone must not be used as a key.
    qryGrupoFornecedor = NovaQuery(
        owner, "qryGrupoFornecedor",
        QStringLiteral("SELECT /*PRG # 4371*/ GF.CODIGO_FORNECEDOR, GF.CODIGO_FAMILIA,"
                       " F.NOME DESCRICAO_FAMILIA, GF.CODIGO_GRUPO, G.NOME DESCRICAO_GRUPO"
                       "  FROM ORLEX_MAT.GRUPO_FORNECEDOR GF"
                       "  LEFT JOIN ORLEX_MAT.FAMILIA F ON F.CODIGO_FAMILIA = GF.CODIGO_FAMILIA"
                       "  LEFT JOIN ORLEX_MAT.GRUPO G ON G.CODIGO_FAMILIA = GF.CODIGO_FAMILIA"
                       "   AND G.CODIGO_GRUPO = GF.CODIGO_GRUPO"
                       " WHERE GF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                       " ORDER BY GF.CODIGO_FAMILIA, GF.CODIGO_GRUPO"));
    // Codes travel through this page as double, so the parameters are declared as float before any
    // value is set.
    qryGrupoFornecedor->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetDataType(ftFloat);
    dsGrupoFornecedor = NovaFonte(owner, "dsGrupoFornecedor", qryGrupoFornecedor);
    // Filtered by the full key of the current group row. AbreMateriais supplies the three values
    // and is the place where this query is reopened.
    qryFornecimento =
        NovaQuery(owner, "qryFornecimento",
                  QStringLiteral(
                      "SELECT /*PRG # 4371*/ V.SEQUENCIAL_MATERIAL_FORNECEDOR, V.CODIGO_FORNECEDOR,"
                      " V.CODIGO_MATERIAL, V.NOME_MATERIAL, V.CODIGO_MATERIAL_FORNECEDOR,"
                      " V.DESCRICAO, V.CODIGO_UNIDADE_MEDIDA"
                      "  FROM ORLEX_MAT.V_MATERIAL_FORNECEDOR V"
                      " WHERE V.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                      "   AND V.CODIGO_FAMILIA_MATERIAL = :CODIGO_FAMILIA"
                      "   AND V.CODIGO_GRUPO_MATERIAL = :CODIGO_GRUPO"
                      " ORDER BY V.CODIGO_MATERIAL"));
    for (const char *p : {"CODIGO_FORNECEDOR", "CODIGO_FAMILIA", "CODIGO_GRUPO"})
        qryFornecimento->ParamByName(QLatin1String(p))->SetDataType(ftFloat);
    dsFornecimento = NovaFonte(owner, "dsFornecimento", qryFornecimento);
    // Lists the materials of a group that the supplier does not have yet. If the group holds 10,
    // 11 and 12 and the supplier already has 11, it returns 10 and 12; an empty result means that
    // nothing is left to add. B_AdicionaMaterialClick uses it purely as that test.
    Q_ExisteMaterial = NovaQuery(
        owner, "Q_ExisteMaterial",
        QStringLiteral("SELECT /*PRG # 4371*/ M.NOME, M.CODIGO_MATERIAL, M.CODIGO_UNIDADE_MEDIDA"
                       "  FROM ORLEX_MAT.MATERIAL M"
                       " WHERE M.CODIGO_FAMILIA = :CODIGO_FAMILIA"
                       "   AND M.CODIGO_GRUPO = :CODIGO_GRUPO"
                       "   AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.MATERIAL_FORNECEDOR MF"
                       "        WHERE MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                       "          AND MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL)"));
    for (const char *p : {"CODIGO_FORNECEDOR", "CODIGO_FAMILIA", "CODIGO_GRUPO"})
        Q_ExisteMaterial->ParamByName(QLatin1String(p))->SetDataType(ftFloat);

    // Groups: the search, the grid and its buttons.
    RotuloNaPagina(owner, pagina, QStringLiteral("Pesquisar por"), 8, 8, 90);
    cbPesquisaGrupo = CriaNaPagina<TComboBox>(owner, pagina, "cbPesquisaGrupo", 100, 4, 150, 22);
    // A drop-down list takes no free text, so the item index is either a listed item or -1 for no
    // choice.
    cbPesquisaGrupo->SetStyle(csDropDownList);
    // The positions matter: they index ColunasGrupo, and the key filter below treats positions 0
    // and 2 as codes. Reordering the items means changing all three places.
    cbPesquisaGrupo->SetItems({QStringLiteral("Código Família"),
                               QStringLiteral("Descrição Família"), QStringLiteral("Código Grupo"),
                               QStringLiteral("Descrição Grupo")});
    edtPesquisaGrupo = CriaNaPagina<TEdit>(owner, pagina, "edtPesquisaGrupo", 256, 4, 220, 22);
    dbgGrupo = CriaNaPagina<TDBGrid>(owner, pagina, "dbgGrupo", 8, 32, 560, 170);
    dbgGrupo->SetDataSource(dsGrupoFornecedor);
    dbgGrupo->SetReadOnly(true);
    // Whole-row selection without dgMultiSelect: the group actions work on the query's current
    // row, so one group at a time is enough.
    dbgGrupo->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                         dgRowSelect | dgAlwaysShowSelection);
    dbgGrupo->AddColumn(QStringLiteral("CODIGO_FAMILIA"), QStringLiteral("Família"), 60);
    dbgGrupo->AddColumn(QStringLiteral("DESCRICAO_FAMILIA"), QStringLiteral("Nome"), 200);
    dbgGrupo->AddColumn(QStringLiteral("CODIGO_GRUPO"), QStringLiteral("Grupo"), 60);
    dbgGrupo->AddColumn(QStringLiteral("DESCRICAO_GRUPO"), QStringLiteral("Nome"), 200);
    B_AdicionaGrupo =
        BotaoNaPagina(owner, pagina, "B_AdicionaGrupo", QStringLiteral("&Adiciona"), 576, 32, 120);
    B_ModificaGrupo =
        BotaoNaPagina(owner, pagina, "B_ModificaGrupo", QStringLiteral("&Modifica"), 576, 60, 120);
    B_ExcluiGrupo =
        BotaoNaPagina(owner, pagina, "B_ExcluiGrupo", QStringLiteral("&Exclui"), 576, 88, 120);
    B_AdicionaTodos = BotaoNaPagina(owner, pagina, "B_AdicionaTodos",
                                    QStringLiteral("Adicionar &Todos"), 576, 116, 120);

    // Materials of the selected group.
    RotuloNaPagina(owner, pagina, QStringLiteral("Pesquisar por"), 8, 214, 90);
    cbPesquisaMaterial =
        CriaNaPagina<TComboBox>(owner, pagina, "cbPesquisaMaterial", 100, 210, 150, 22);
    cbPesquisaMaterial->SetStyle(csDropDownList);
    // Same order as ColunasMaterial, with the code first.
    cbPesquisaMaterial->SetItems(
        {QStringLiteral("Código Material"), QStringLiteral("Descrição Material")});
    edtPesquisaMaterial =
        CriaNaPagina<TEdit>(owner, pagina, "edtPesquisaMaterial", 256, 210, 220, 22);
    dbgMaterial = CriaNaPagina<TDBGrid>(owner, pagina, "dbgMaterial", 8, 238, 560, 200);
    dbgMaterial->SetDataSource(dsFornecimento);
    dbgMaterial->SetReadOnly(true);
    // Unlike the group grid this one has dgMultiSelect, because B_ExcluiMaterialClick deletes all
    // the selected rows in one go.
    dbgMaterial->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                            dgRowSelect | dgAlwaysShowSelection | dgMultiSelect);
    dbgMaterial->AddColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Material"), 60);
    dbgMaterial->AddColumn(QStringLiteral("NOME_MATERIAL"), QString::fromUtf8("Descrição Material"),
                           160);
    dbgMaterial->AddColumn(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"),
                           QStringLiteral("Fabricante"), 80);
    dbgMaterial->AddColumn(QStringLiteral("DESCRICAO"),
                           QString::fromUtf8("Descrição Material Fornecedor"), 160);
    dbgMaterial->AddColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Und."), 40);
    B_AdicionaMaterial = BotaoNaPagina(owner, pagina, "B_AdicionaMaterial",
                                       QStringLiteral("Adiciona"), 576, 238, 120);
    B_ModificaMaterial = BotaoNaPagina(owner, pagina, "B_ModificaMaterial",
                                       QStringLiteral("Modifica"), 576, 266, 120);
    B_ExcluiMaterial =
        BotaoNaPagina(owner, pagina, "B_ExcluiMaterial", QStringLiteral("Exclui"), 576, 294, 120);

    B_AdicionaGrupo->OnClick = [this](TObject *s) { B_AdicionaGrupoClick(s); };
    B_ModificaGrupo->OnClick = [this](TObject *s) { B_ModificaGrupoClick(s); };
    B_ExcluiGrupo->OnClick = [this](TObject *s) { B_ExcluiGrupoClick(s); };
    B_AdicionaTodos->OnClick = [this](TObject *s) { B_AdicionaTodosClick(s); };
    B_AdicionaMaterial->OnClick = [this](TObject *s) { B_AdicionaMaterialClick(s); };
    B_ModificaMaterial->OnClick = [this](TObject *s) { B_ModificaMaterialClick(s); };
    B_ExcluiMaterial->OnClick = [this](TObject *s) { B_ExcluiMaterialClick(s); };
    // A double click acts as the Modifica button, and the enabled test keeps it from opening the
    // form when the page is read-only or the list is empty.
    dbgGrupo->OnDblClick = [this](TObject *) {
        if (B_ModificaGrupo->Enabled())
            B_ModificaGrupo->Click();
    };
    dbgMaterial->OnDblClick = [this](TObject *) {
        if (B_ModificaMaterial->Enabled())
            B_ModificaMaterial->Click();
    };
    // The grid menus are given the same buttons, so an action has one handler however it is
    // started.
    MenuDaGrade(owner, dbgGrupo, B_AdicionaGrupo, B_ModificaGrupo, B_ExcluiGrupo);
    MenuDaGrade(owner, dbgMaterial, B_AdicionaMaterial, B_ModificaMaterial, B_ExcluiMaterial);
    dbgGrupo->OnTitleClick = [this](TColumn *c) { OrdenaGridPesquisa(dbgGrupo, c); };
    dbgMaterial->OnTitleClick = [this](TColumn *c) { OrdenaGridPesquisa(dbgMaterial, c); };

    // The lists follow each other: a new group row reopens its materials.
    dsGrupoFornecedor->OnDataChange = [this](TObject *, TField *campo) {
        // A null field means that the record or the whole dataset changed, for example by
        // scrolling or opening; a non-null field means that one value changed. The materials
        // depend only on which group is current, so they are reopened just in the first case,
        // while the buttons are refreshed in both.
        if (!campo)
            AbreMateriais();
        AtualizaBotoesFornecimento();
    };
    // Moving in the materials only refreshes the buttons. It reopens nothing, so the reload
    // started by the group list does not loop back.
    dsFornecimento->OnDataChange = [this](TObject *, TField *) { AtualizaBotoesFornecimento(); };

    // Quick searches.
    edtPesquisaGrupo->OnChange = [this](TObject *) {
        // Runs on every change of the text, so the cursor follows the typing. qMax turns the -1 of
        // an empty chooser into 0, which searches CODIGO_FAMILIA instead of reading before the
        // start of the array. Moving to another group also reloads the materials through
        // dsGrupoFornecedor.
        pf::Localiza(qryGrupoFornecedor, pf::ColunasGrupo[qMax(0, cbPesquisaGrupo->ItemIndex())],
                     edtPesquisaGrupo->Text());
    };
    edtPesquisaGrupo->OnKeyPress = [this](TObject *, QChar &key) {
        const int i = cbPesquisaGrupo->ItemIndex();
        // Positions 0 and 2 are CODIGO_FAMILIA and CODIGO_GRUPO; the two descriptions accept any
        // character.
        if (i == 0 || i == 2)
            pf::SomenteDigitos(key);
    };
    // Choosing another column only moves the focus to the text; the search runs again when the
    // text changes. CanFocus is asked first because focusing a hidden or disabled control raises
    // an error.
    cbPesquisaGrupo->OnChange = [this](TObject *) {
        if (edtPesquisaGrupo->CanFocus())
            edtPesquisaGrupo->SetFocus();
    };
    edtPesquisaMaterial->OnChange = [this](TObject *) {
        pf::Localiza(qryFornecimento, pf::ColunasMaterial[qMax(0, cbPesquisaMaterial->ItemIndex())],
                     edtPesquisaMaterial->Text());
    };
    edtPesquisaMaterial->OnKeyPress = [this](TObject *, QChar &key) {
        if (cbPesquisaMaterial->ItemIndex() == 0)
            pf::SomenteDigitos(key);
    };
    cbPesquisaMaterial->OnChange = [this](TObject *) {
        if (edtPesquisaMaterial->CanFocus())
            edtPesquisaMaterial->SetFocus();
    };
}

// Loads the page for the register's current supplier. It binds the supplier code that later
// reopenings of the group list reuse, since those only close and open the query.
void TPaginaFornecimentoFornecedor::Abre()
{
    // Both searches start on their code column, so the key filter accepts digits only until the
    // user picks a description.
    cbPesquisaGrupo->SetItemIndex(0);
    cbPesquisaMaterial->SetItemIndex(0);
    qryGrupoFornecedor->Close();
    // The query is closed before its parameter changes, and the new value takes effect at Open.
    // When no CodigoFornecedor callback is set, code 0 is bound.
    qryGrupoFornecedor->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))
        ->SetAsFloat(Fornecedor.CodigoFornecedor ? Fornecedor.CodigoFornecedor() : 0);
    qryGrupoFornecedor->Open();
    // Called directly so that the materials match the group list even if opening it raised no data
    // change, as with a supplier that has no groups.
    AbreMateriais();
    AtualizaBotoesFornecimento();
}

void TPaginaFornecimentoFornecedor::Entra()
{
    if (edtPesquisaGrupo->CanFocus())
        edtPesquisaGrupo->SetFocus();
}

void TPaginaFornecimentoFornecedor::Fecha()
{
    qryFornecimento->Close();
    qryGrupoFornecedor->Close();
}

// Reloads the materials for the group under the cursor. It serves both as the follower of the
// group list and as the plain refresh after materials are changed; the previous material row is
// not restored, so callers that care about the position must locate it afterwards.
void TPaginaFornecimentoFornecedor::AbreMateriais()
{
    // Without a current group the parameters become 0, -1 and -1, and the query is opened all the
    // same. The grid then has an active dataset to show rather than a closed one, and no field is
    // read from an empty group list.
    const bool grupo = qryGrupoFornecedor->Active() && !qryGrupoFornecedor->IsEmpty();
    // Lives until the end of the method, so the bound controls do not follow the steps between
    // Close and Open.
    TControlsDisabled quieto(qryFornecimento);
    qryFornecimento->Close();
    qryFornecimento->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))
        ->SetAsFloat(
            grupo ? qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat()
                  : 0);
    qryFornecimento->ParamByName(QStringLiteral("CODIGO_FAMILIA"))
        ->SetAsFloat(
            grupo ? qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FAMILIA"))->AsFloat()
                  : -1);
    qryFornecimento->ParamByName(QStringLiteral("CODIGO_GRUPO"))
        ->SetAsFloat(
            grupo ? qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_GRUPO"))->AsFloat()
                  : -1);
    qryFornecimento->Open();
}

// Derives the enabled state of the seven buttons from the right to edit and the contents of both
// lists. The click handlers test Enabled() again, so this is also where it is decided what the
// user may do.
void TPaginaFornecimentoFornecedor::AtualizaBotoesFornecimento()
{
    // This is the last button the constructor creates, so testing it stands for all of them.
    if (!B_ExcluiMaterial)
        return;
    // Without an Editavel callback the page counts as editable.
    const bool editavel = !Fornecedor.Editavel || Fornecedor.Editavel();
    const bool grupos = qryGrupoFornecedor->Active() && !qryGrupoFornecedor->IsEmpty();
    // Materials count only under an existing group. With one group and no materials, Adiciona is
    // enabled in the lower list while Modifica and Exclui are not.
    const bool materiais = grupos && qryFornecimento->Active() && !qryFornecimento->IsEmpty();
    B_AdicionaGrupo->SetEnabled(editavel);
    B_AdicionaTodos->SetEnabled(editavel);
    B_ModificaGrupo->SetEnabled(editavel && grupos);
    B_ExcluiGrupo->SetEnabled(editavel && grupos);
    B_AdicionaMaterial->SetEnabled(editavel && grupos);
    B_ModificaMaterial->SetEnabled(editavel && materiais);
    B_ExcluiMaterial->SetEnabled(editavel && materiais);
}

// Given to the group form as a callback, so that the list behind it shows what was saved. It
// reloads the groups and puts the cursor on the given key.
void TPaginaFornecimentoFornecedor::AtualizaGridFamiliaGrupo(double CFornec, double CFamilia,
                                                             double CGrupo)
{
    qryGrupoFornecedor->Close();
    qryGrupoFornecedor->Open();
    // The three values must stand in the same order as the field names. When the key is not found
    // the cursor goes to the last row.
    if (!qryGrupoFornecedor->Locate(QStringLiteral("CODIGO_FORNECEDOR;CODIGO_FAMILIA;CODIGO_GRUPO"),
                                    QVariantList{CFornec, CFamilia, CGrupo}))
        qryGrupoFornecedor->Last();
}

// The same idea for materials: reload for the current group, then look for the supplier and
// material pair, with the last row as the fallback.
void TPaginaFornecimentoFornecedor::AtualizaGridMaterial(double CFornec, double CMaterial)
{
    AbreMateriais();
    if (!qryFornecimento->Locate(QStringLiteral("CODIGO_FORNECEDOR;CODIGO_MATERIAL"),
                                 QVariantList{CFornec, CMaterial}))
        qryFornecimento->Last();
}

// ---- Groups ---------------------------------------------------------------------------------

void TPaginaFornecimentoFornecedor::B_AdicionaGrupoClick(TObject *)
{
    // GaranteFornecedor comes after the enabled test and gets the chance to refuse: if it returns
    // false nothing opens. An unset callback lets the action go on.
    if (!B_AdicionaGrupo->Enabled() ||
        (Fornecedor.GaranteFornecedor && !Fornecedor.GaranteFornecedor()))
        return;
    // The form is destroyed at the end of the handler. The global pointer refers to it only while
    // it is shown and is set to null before the unique_ptr deletes it, so it is not left dangling
    // after a normal close.
    std::unique_ptr<TF_Entidade2_Fornecedor_Grupo> f(TF_Entidade2_Fornecedor_Grupo::Create(FOwner));
    F_Entidade2_Fornecedor_Grupo = f.get();
    f->AtualizaGridFamiliaGrupo = [this](double fo, double fa, double g) {
        AtualizaGridFamiliaGrupo(fo, fa, g);
    };
    // In insert mode, the final true, there is no family or group yet, so both go in as -1.
    f->PreparaDetalhe(Fornecedor.CodigoFornecedor(), -1, -1, true);
    f->ShowModal();
    F_Entidade2_Fornecedor_Grupo = nullptr;
}

void TPaginaFornecimentoFornecedor::B_ModificaGrupoClick(TObject *)
{
    if (!B_ModificaGrupo->Enabled() || qryGrupoFornecedor->IsEmpty())
        return;
    // The key is copied before the form opens because the form's callback may reopen the query and
    // move the cursor.
    const double fornecedor =
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat();
    const double familia =
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FAMILIA"))->AsFloat();
    const double grupo = qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_GRUPO"))->AsFloat();
    const int linha = qryGrupoFornecedor->RecNo();
    {
        // The inner block destroys the form before the list is reopened below.
        std::unique_ptr<TF_Entidade2_Fornecedor_Grupo> f(
            TF_Entidade2_Fornecedor_Grupo::Create(FOwner));
        F_Entidade2_Fornecedor_Grupo = f.get();
        f->AtualizaGridFamiliaGrupo = [this](double fo, double fa, double g) {
            AtualizaGridFamiliaGrupo(fo, fa, g);
        };
        f->PreparaDetalhe(fornecedor, familia, grupo, false);
        f->ShowModal();
        F_Entidade2_Fornecedor_Grupo = nullptr;
    }
    // The list again, on the remembered row.
    qryGrupoFornecedor->Close();
    qryGrupoFornecedor->Open();
    // Record numbers start at 1, and the list may have become shorter. If row 5 was remembered and
    // only 4 rows remain, the cursor stays where Open left it. The position is what is kept, not
    // the key, so a group that sorts elsewhere after the change is not followed.
    if (linha > 0 && linha <= qryGrupoFornecedor->RecordCount())
        qryGrupoFornecedor->SetRecNo(linha);
}

void TPaginaFornecimentoFornecedor::B_ExcluiGrupoClick(TObject *)
{
    if (!B_ExcluiGrupo->Enabled() || qryGrupoFornecedor->IsEmpty())
        return;
    const double fornecedor =
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat();
    const double familia =
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FAMILIA"))->AsFloat();
    const double grupo = qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_GRUPO"))->AsFloat();
    // Checked before the question, so the user is not asked to confirm a deletion that would be
    // refused while the supplier still has materials in the group.
    if (GrupoPossuiMateriais(fornecedor, familia, grupo)) {
        MessageDlg(MensagemGrupoComMateriais(), mtError, {mbOK}, 0);
        // Abort raises the silent exception: it leaves the handler without a second message, and
        // the code after it does not run.
        Abort();
    }
    if (Application->MessageBox(QStringLiteral("Deseja excluir esta linha?"),
                                QStringLiteral("Mensagem"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The deletion uses the values copied above. The reopening that follows removes the row from
    // the grid and, through the data change, brings in the materials of the new current group.
    ExcluiGrupoFornecedor(fornecedor, familia, grupo);
    qryGrupoFornecedor->Close();
    qryGrupoFornecedor->Open();
}

void TPaginaFornecimentoFornecedor::B_AdicionaTodosClick(TObject *)
{
    if (!B_AdicionaTodos->Enabled() ||
        (Fornecedor.GaranteFornecedor && !Fornecedor.GaranteFornecedor()))
        return;
    std::unique_ptr<TF_Entidade2_Fornecedor_Grupo_Adiciona> f(
        TF_Entidade2_Fornecedor_Grupo_Adiciona::Create(FOwner));
    F_Entidade2_Fornecedor_Grupo_Adiciona = f.get();
    f->CodigoFornecedor = Fornecedor.CodigoFornecedor();
    // The form can call this whenever it has added groups. No row is looked for, because the
    // callback carries no key to go to.
    f->AtualizaGrupos = [this] {
        qryGrupoFornecedor->Close();
        qryGrupoFornecedor->Open();
    };
    f->ShowModal();
    F_Entidade2_Fornecedor_Grupo_Adiciona = nullptr;
}

// ---- Materials ------------------------------------------------------------------------------

void TPaginaFornecimentoFornecedor::AbreFormularioMaterial(double material, bool insere)
{
    std::unique_ptr<TF_Entidade2_Fornecedor_Material> f(
        TF_Entidade2_Fornecedor_Material::Create(FOwner));
    F_Entidade2_Fornecedor_Material = f.get();
    f->AtualizaGridMaterial = [this](double fo, double m) { AtualizaGridMaterial(fo, m); };
    // Supplier, family and group come from the current group row, so callers must make sure that
    // the group list is not empty. The material is -1 on insertion and the code of the chosen row
    // on modification.
    f->PreparaDetalhe(
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat(),
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FAMILIA"))->AsFloat(),
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_GRUPO"))->AsFloat(), material,
        insere);
    f->modifica = !insere;
    f->ShowModal();
    F_Entidade2_Fornecedor_Material = nullptr;
}

// Adds materials to the current group in stages: it stops if the group has no materials registered
// at all, stops if the supplier already has every one, then offers to include all the missing
// ones, and opens the form for a single material when the offer is declined.
void TPaginaFornecimentoFornecedor::B_AdicionaMaterialClick(TObject *)
{
    if (!B_AdicionaMaterial->Enabled() || qryGrupoFornecedor->IsEmpty())
        return;
    const double fornecedor =
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat();
    const double familia =
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FAMILIA"))->AsFloat();
    const double grupo = qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_GRUPO"))->AsFloat();
    // Continues a sentence that ends in "família", so family "A" and group "B" read as "família A
    // e grupo B". Two of the messages below share it.
    const QString nomes =
        qryGrupoFornecedor->FieldByName(QStringLiteral("DESCRICAO_FAMILIA"))->AsString() +
        QStringLiteral(" e grupo ") +
        qryGrupoFornecedor->FieldByName(QStringLiteral("DESCRICAO_GRUPO"))->AsString();
    // 1.
    if (ValorDaConsulta(
            QStringLiteral(
                "SELECT /*PRG # 4371*/ 1 FROM ORLEX_MAT.MATERIAL"
                " WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA AND CODIGO_GRUPO = :CODIGO_GRUPO"),
            {{QStringLiteral("CODIGO_FAMILIA"), familia}, {QStringLiteral("CODIGO_GRUPO"), grupo}})
            .isNull()) {
        // A null value here means that the query found no row, so there is nothing that could be
        // linked to the supplier. This differs from the next test, where materials exist but are
        // all linked already.
        MessageDlg(QStringLiteral("Não existe materiais cadastrados pertencentes a família ") +
                       nomes,
                   mtError, {mbOK}, 0);
        Abort();
    }
    // 2.
    Q_ExisteMaterial->Close();
    Q_ExisteMaterial->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(fornecedor);
    Q_ExisteMaterial->ParamByName(QStringLiteral("CODIGO_FAMILIA"))->SetAsFloat(familia);
    Q_ExisteMaterial->ParamByName(QStringLiteral("CODIGO_GRUPO"))->SetAsFloat(grupo);
    Q_ExisteMaterial->Open();
    // Only the presence of a row matters. The query is closed at once, so it does not stay open
    // while the dialogs wait for an answer.
    const bool faltam = !Q_ExisteMaterial->IsEmpty();
    Q_ExisteMaterial->Close();
    if (!faltam) {
        MessageDlg(QStringLiteral("Todos os materiais desta família/grupo já foram adicionados"),
                   mtError, {mbOK}, 0);
        Abort();
    }
    // 3. to 5.: every missing material at once (all or none), or the material form.
    if (MessageDlg(QStringLiteral("Deseja incluir todos os materiais pertencentes a família ") +
                       nomes + QStringLiteral(" ?"),
                   mtInformation, {mbYes, mbNo}, 0) == mrYes) {
        try {
            IncluiMateriaisGrupoFornecedor(fornecedor, familia, grupo);
        } catch (...) {
            // Even on failure the list is reloaded, so the grid shows what is stored; the
            // exception is then passed on for the caller to report.
            AbreMateriais();
            throw;
        }
        // No single material is the target after a bulk insertion, so 0 is passed for the reload,
        // and First then overrides whatever row the search ended on.
        AtualizaGridMaterial(fornecedor, 0);
        qryFornecimento->First();
        return;
    }
    // Reached when the user declines the bulk insertion; -1 tells the form that no material is
    // chosen yet.
    AbreFormularioMaterial(-1, true);
}

void TPaginaFornecimentoFornecedor::B_ModificaMaterialClick(TObject *)
{
    if (!B_ModificaMaterial->Enabled() || qryFornecimento->IsEmpty())
        return;
    // Copied before the form opens, since its callback reloads the list and may leave the cursor
    // on another row.
    const double fornecedor =
        qryFornecimento->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat();
    const double material =
        qryFornecimento->FieldByName(QStringLiteral("CODIGO_MATERIAL"))->AsFloat();
    AbreFormularioMaterial(material, false);
    // Done however the form was closed, so the list is fresh and the cursor returns to the edited
    // material, or to the last row if it is no longer found.
    AtualizaGridMaterial(fornecedor, material);
}

void TPaginaFornecimentoFornecedor::B_ExcluiMaterialClick(TObject *)
{
    if (!B_ExcluiMaterial->Enabled() || qryFornecimento->IsEmpty())
        return;
    // 1.
    if (MessageDlg(QStringLiteral("Deseja excluir o(s) registro(s)?"), mtConfirmation,
                   {mbYes, mbNo}, 0) != mrYes)
        return;
    // 2.
    QList<int> linhas;
    // The view's row indexes are turned into record numbers of the dataset. Without a selection
    // model the list simply stays empty and falls into the check below.
    if (QItemSelectionModel *selecao = dbgMaterial->View()->selectionModel())
        for (const QModelIndex &i : selecao->selectedRows())
            linhas.append(dbgMaterial->RecNoAt(i.row()));
    // A current row is not enough; at least one row must be selected. Otherwise the user is told
    // so, the focus returns to the grid and Abort ends the handler before anything is deleted.
    if (linhas.isEmpty()) {
        MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) materiais(es) !"),
                   mtInformation, {mbOK}, 0);
        if (dbgMaterial->CanFocus())
            dbgMaterial->SetFocus();
        Abort();
    }
    // 3.
    QList<double> materiais;
    // Record numbers are turned into material codes while the list is still loaded, because they
    // are only positions: with records 2 and 5 selected, deleting the first would shift the second
    // to 4. The codes stay valid whatever happens to the order.
    for (int recNo : linhas)
        materiais.append(
            dbgMaterial->RowValue(recNo, QStringLiteral("CODIGO_MATERIAL")).toDouble());
    // 4.
    ExcluiMateriaisFornecedor(
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat(), materiais);
    // Reloads the same group, so the deleted rows disappear and the buttons follow if the list is
    // now empty.
    AbreMateriais();
}
