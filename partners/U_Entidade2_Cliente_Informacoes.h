// The record windows of the customer register's group of specific information, families and
// groups, dependants, owners and attachments. Each edits a list of the window that made it in
// place (its edits bound to that list's data source when it is made) and saves inside the entity
// detail's open transaction: its save is a savepoint piece of that work, never committed here.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "frame/C_DetailGrid5.h"
#include "frame/C_EntryGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TF_Entidade2_Cliente;

// "Cliente Informações": supplier, kind and value of one specific information of the customer.
class TF_Entidade2_Cliente_Informacao : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Informacao, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TDBText, DBText1);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton2);
    ORLEX_COMPONENT(TDBText, DBText2);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton3);
    ORLEX_COMPONENT(TDBText, DBText3);

    // The supplier and the kind (with their searches) can be typed only for a new row.
    void HabilitaChaves(bool habilita);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    using inherited::inherited;
};

// "Família/Grupo": one family and group of the customer, on a query of its own.
class TF_Entidade2_Cliente_Grupo : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Grupo, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, dbeFamilia);
    ORLEX_COMPONENT(TSpeedButton, sbFamilia);
    ORLEX_COMPONENT(TDBText, dbtFamilia);
    ORLEX_COMPONENT(TDBEdit, dbegrupo);
    ORLEX_COMPONENT(TSpeedButton, sbGrupo);
    ORLEX_COMPONENT(TDBText, dbtGrupo);
    TQuery *qryGrupoCliente = nullptr;
    TUpdateSQL *usqlGrupoCliente = nullptr;
    TDataSource *dsGrupoCliente = nullptr;

    // Opens the window's query on the row of the three codes and, when Insere, a new row of
    // the remembered customer.
    void PreparaDetalhe(double CCliente, double CFamilia, double CGrupo, bool Insere);
    // Writes the row (a savepoint piece of the open transaction) and shows it in the
    // register's list; a refused write shows its message and stops silently.
    bool GravaFamiliaGrupo();

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_GravaClick(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void sbFamiliaClick(TObject *Sender);
    void sbGrupoClick(TObject *Sender);
    void dbeFamiliaChange(TObject *Sender);
    void dbeFamiliaExit(TObject *Sender);
    void dbegrupoExit(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Entidade2_Cliente_Grupo(TComponent *owner);

private:
    double FCliente = 0, FFamilia = -1, FGrupo = -1;
    void AtualizaBotoes();
};

// "Detalhe Dependentes".
class TF_Entidade2_Cliente_Dependente : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Dependente, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TDBDateEdit, cxDBDateEdit1);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TDBRadioGroup, DBRadioGroup1);
    ORLEX_COMPONENT(TDBRadioGroup, DBRadioGroup2);
    ORLEX_COMPONENT(TDBRadioGroup, DBRadioGroup3);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);

protected:
    using inherited::inherited;
};

// "Cliente Proprietário".
class TF_Entidade2_Cliente_Proprietario : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Proprietario, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TDBDateEdit, cxDBDateEdit1);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);

protected:
    using inherited::inherited;
};

// "Anexos": the customer's attachments.
class TF_Entidade2_Cliente_Anexo : public TF_EntryGrid5 {
    ORLEX_FORM(TF_Entidade2_Cliente_Anexo, TF_EntryGrid5)
public:
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TSpeedButton, B_Abrir);
    // The register's customer.
    double CodigoCliente = 0;

    void FormShow(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void DBGrid1DblClick(TObject *Sender);
    void B_AbrirClick(TObject *Sender);

    // The file the user picks to attach (title, filter in; empty when cancelled). Tests
    // replace it; an empty function restores the desktop's dialog.
    static std::function<QString(const QString &titulo, const QString &filtro)> EscolheArquivo;
    // Where an attachment is written to be opened: the user's private temporary folder and the
    // stored name's base name (a name without one is "anexo").
    static QString ArquivoDoAnexo(const QString &nomeGuardado);

protected:
    explicit TF_Entidade2_Cliente_Anexo(TComponent *owner);

private:
    void Acao(int qual);
};

// "Detalhe Anexo": the comment of one attachment and its file.
class TF_Entidade2_Cliente_Anexo_Detalhe : public TF_DetailGrid5 {
    ORLEX_FORM(TF_Entidade2_Cliente_Anexo_Detalhe, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TDBMemo, DBMemo1);
    ORLEX_COMPONENT(TSpeedButton, B_AnexarArquivo);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_AnexarArquivoClick(TObject *Sender);

protected:
    using inherited::inherited;
};

extern TF_Entidade2_Cliente_Informacao *F_Entidade2_Cliente_Informacao;
extern TF_Entidade2_Cliente_Grupo *F_Entidade2_Cliente_Grupo;
extern TF_Entidade2_Cliente_Dependente *F_Entidade2_Cliente_Dependente;
extern TF_Entidade2_Cliente_Proprietario *F_Entidade2_Cliente_Proprietario;

namespace orlex::partners {

// The value of a kind of specific information: refused ("Valor inválido para este tipo de
// informação !", an error box, then a silent abort) when the kind accepts only its listed
// values and this is not one of them.
void ValidaValorInformacao(const QVariant &idTipo, const QString &valor);
// The CNPJ check digits over the text's fourteen digits.
bool CnpjValido(const QString &texto);

} // namespace orlex::partners
