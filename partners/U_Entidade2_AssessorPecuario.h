// The livestock-adviser register of a partner ("Entidade Assessor Pecuário"): the adviser's
// commission type and commission closing type, on its own row of the entity the open entity
// detail shows, written with the role link inside the detail's transaction.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_AssessorPecuario : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_AssessorPecuario, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, dbeAssessor);
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaComissao);
    ORLEX_COMPONENT(TDBEdit, dbeDescricaoComissao);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TDBEdit, dbeDescricaoFechamento);

    TQuery *Q_AssessorPecuario = nullptr;
    TUpdateSQL *UPD_AssessorPecuario = nullptr;
    TDataSource *DS_Q_AssessorPecurario = nullptr;
    // The statement of the last search and its result.
    QString SQL;
    QVariant Result;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    void FormDestroy(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void sbPesquisaComissaoClick(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit1KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void SpeedButton1Click(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void DBEdit2KeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Entidade2_AssessorPecuario(TComponent *owner);

private:
    void Q_AssessorPecuarioAfterInsert(TDataSet *d);
    void DS_Q_AssessorPecurarioDataChange();
    // The row and, when missing, the entity's link of the adviser type: a savepoint piece of
    // the open transaction. On failure the row is back in edit and the error raised again.
    bool GravaAssessor();
    void Pesquisa(TDBEdit *edit, const QString &sql, const char *campo,
                  void (TF_Entidade2_AssessorPecuario::*saida)(TObject *));
    void Descricao(const QString &sql, const char *codigo, const char *descricao);
    bool FMostrado = false;
    bool FSalvo = false;
};

extern TF_Entidade2_AssessorPecuario *F_Entidade2_AssessorPecuario;
