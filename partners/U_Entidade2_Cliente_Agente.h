// The record window of one sales representative of the customer register's "Agentes de
// Vendas" tab (TF_Entidade2_Cliente_Agente): the representative of the customer's sales region,
// its visit plan and two commercial figures, edited in place on the register's
// Q_ClienteRepresentante and saved inside the entity detail's transaction. Adding a
// representative whose link was removed revives that link instead of adding a second one.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Agente : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Agente, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TSpeedButton, b_agente);
    ORLEX_COMPONENT(TDBEdit, dbeFantasia);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TDBEdit, DBEdit4);
    ORLEX_COMPONENT(TDBEdit, DBEdit5);
    ORLEX_COMPONENT(TDBRadioGroup, DBRadioGroup1);
    ORLEX_COMPONENT(TLabel, lblDiaSemana);
    ORLEX_COMPONENT(TDBComboBox, DBComboBox1);
    ORLEX_COMPONENT(TDBComboBox, DBComboBoxDias2);
    ORLEX_COMPONENT(TLabel, lblDiaMes);
    ORLEX_COMPONENT(TDBComboBox, DBComboBoxDiaMes);

    // "Domingo" .. "Sábado", weekday 1 to 7.
    static const QStringList &DiasSemana();

    // By the chosen periodicity: the day fields it does not use cleared (the save writes the
    // kept ones); nothing without a choice.
    void ValidaVisita();
    // The link's three day columns set to D1, D2 and DM (an empty text writes null), by its key.
    void LimpaDadosVisita(const QString &D1, const QString &D2, const QString &DM);

    void FormShow(TObject *Sender);
    void FormActivate(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void DBRadioGroup1Click(TObject *Sender);
    void b_agenteClick(TObject *Sender);
    void AgenteKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void AgenteExit(TObject *Sender);

protected:
    using inherited::inherited;

private:
    // The representative's latest block-history row is a block.
    bool AgenteBloqueado(double codigoRepresentante);
    // The agent check of the five edits; false when it stopped the action.
    bool VerificaAgente();
    void AplicaPeriodicidade();
    bool Revive();
    QVariant RegiaoCliente() const;
};

extern TF_Entidade2_Cliente_Agente *F_Entidade2_Cliente_Agente;
