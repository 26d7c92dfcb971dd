// The entity list TF_Entidade2: the entry window of the partner register. It lists partners by
// role, active state and one searched column, opens the entity detail for a new or an existing
// partner, deletes partners, prints the list and opens the pre-registration queue; other
// screens drive it hidden to find a partner by id, or to pick a vehicle's driver.
#pragma once

#include "frame/C_EntryGrid2.h"
#include "frame/C_Filter.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Pesquisa_Entidade2;

class TF_Entidade2 : public TF_EntryGrid2 {
    ORLEX_FORM(TF_Entidade2, TF_EntryGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel1);
    ORLEX_COMPONENT(TGroupBox, GroupBox1);
    ORLEX_COMPONENT(TCheckBox, ckTodas);
    ORLEX_COMPONENT(TCheckBox, CheckBox1);
    ORLEX_COMPONENT(TCheckBox, CheckBox2);
    ORLEX_COMPONENT(TCheckBox, CheckBox3);
    ORLEX_COMPONENT(TCheckBox, CheckBox4);
    ORLEX_COMPONENT(TCheckBox, CheckBox5);
    ORLEX_COMPONENT(TCheckBox, CheckBox6);
    ORLEX_COMPONENT(TCheckBox, CheckBox7);
    ORLEX_COMPONENT(TCheckBox, CheckBox8);
    ORLEX_COMPONENT(TCheckBox, cbxTerceiro);
    ORLEX_COMPONENT(TComboBox, ComboBox1);
    ORLEX_COMPONENT(TComboBox, ComboBox2);
    ORLEX_COMPONENT(TEdit, Word_Search);
    ORLEX_COMPONENT(TSpeedButton, B_Pesquisa);
    ORLEX_COMPONENT(TRadioButton, RadioMaiuscula);
    ORLEX_COMPONENT(TRadioButton, RadioMinuscula);
    ORLEX_COMPONENT(TRadioButton, RadioIdentico);
    ORLEX_COMPONENT(TRadioGroup, cxRGAtivas);
    ORLEX_COMPONENT(TDBGrid, ListaEntidades);
    ORLEX_COMPONENT(TSpeedButton, B_PreCadastro);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TToolButton, Divisor_PreCadastro);
    ORLEX_COMPONENT(TMenuItem, PreCadastros1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenuPesquisa);

    TQuery *qryEntidades = nullptr;
    TDataSource *dsEntidades = nullptr;
    TQuery *Q_Tipo_Entidade = nullptr;
    TQuery *Q_PermissaoUsuario = nullptr;
    TQuery *qryExcluiEntidade = nullptr;
    TF_Pesquisa_Entidade2 *F_Pesquisa_Entidade2 = nullptr;
    // The placement flags of the nine slots of the role boxes.
    bool posicao[9] = {};

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void ListaEntidadesDblClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void B_PesquisaClick(TObject *Sender);
    void B_PreCadastroClick(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void ListaEntidadesTitleClick(TColumn *Column);
    void CheckBoxClick(TObject *Sender);
    void CheckBox1Click(TObject *Sender) { CheckBoxClick(Sender); }
    void CheckBox2Click(TObject *Sender) { CheckBoxClick(Sender); }
    void CheckBox3Click(TObject *Sender) { CheckBoxClick(Sender); }
    void CheckBox4Click(TObject *Sender) { CheckBoxClick(Sender); }
    void CheckBox5Click(TObject *Sender) { CheckBoxClick(Sender); }
    void CheckBox6Click(TObject *Sender) { CheckBoxClick(Sender); }
    void CheckBox7Click(TObject *Sender) { CheckBoxClick(Sender); }
    void CheckBox8Click(TObject *Sender) { CheckBoxClick(Sender); }
    void cbxTerceiroClick(TObject *Sender) { CheckBoxClick(Sender); }
    void ckTodasClick(TObject *Sender);
    void cxRGAtivasClick(TObject *Sender);

    // The condition for a column: the operator's comparison with the trimmed value, which
    // reaches the database as the bound parameter VALOR_PESQUISA.
    QString Predicado(const QString &operador, const QString &valor);
    void Atualiza_Grid();
    // Picks or creates a vehicle's driver as a contractor; see the unit's source.
    void entidadeTerceiroPeloCadastroVeiculo(const QString &operacao, TQuery *table);
    // The nine role boxes in the order of their parameters tipo1 ... tipo9.
    TCheckBox *CaixaPapel(int i) const;

protected:
    explicit TF_Entidade2(TComponent *owner);

private:
    // Each role parameter: the role's id when its box (or "Todas") is ticked, else 0; ativa.
    void AtribuiParametros();
    // "Todas" ticked when no role box is, cleared otherwise, without refreshing again.
    void AjustaTodas();
    void AbreTiposEntidade(TQuery *query);
    // The value typed, in the chosen case.
    QString TextoPesquisa() const;
    bool FMudandoCaixas = false;
};

// The role-choice dialog: the ticked roles of its nine boxes become the list's role
// parameters; the list's search and active state stay.
class TF_Pesquisa_Entidade2 : public TFilter {
    ORLEX_FORM(TF_Pesquisa_Entidade2, TFilter)
public:
    ORLEX_COMPONENT(TGroupBox, GroupBox1);
    ORLEX_COMPONENT(TCheckBox, ckAssessor);
    ORLEX_COMPONENT(TCheckBox, ckCliente);
    ORLEX_COMPONENT(TCheckBox, ckFornecedor);
    ORLEX_COMPONENT(TCheckBox, ckPecuarista);
    ORLEX_COMPONENT(TCheckBox, ckRepresentante);
    ORLEX_COMPONENT(TCheckBox, ckTransportadora);
    ORLEX_COMPONENT(TCheckBox, ckFuncionario);
    ORLEX_COMPONENT(TCheckBox, ckCooperado);
    ORLEX_COMPONENT(TCheckBox, ckTerceiro);
    TQuery *Q_Tipo_Entidade = nullptr;
    TF_Entidade2 *Lista = nullptr;

    // Clears the list's F_Pesquisa_Entidade2: the dialog's owner, the application, may free it
    // before the list that releases it (the list frees it first otherwise).
    ~TF_Pesquisa_Entidade2() override;

    void B_OKClick(TObject *Sender);

protected:
    explicit TF_Pesquisa_Entidade2(TComponent *owner);
};

extern TF_Entidade2 *F_Entidade2;

namespace orlex::partners {
// The role codes of the list's boxes, in the order of tipo1 ... tipo9, with the role-type
// parameter and the role word of each.
struct TPapelLista {
    int Codigo;
    const char *Parametro;
    const char *Coluna;
};
extern const TPapelLista PapeisLista[9];
// The text upper-cased or lower-cased in the letters a to z only.
QString CaixaAZ(const QString &texto, bool maiusculas);
} // namespace orlex::partners
