// "Liquidação de Títulos": the settlement screen opened from the host's menu. Its page
// "Títulos Pendentes" lists the open titles of the chosen local company with their fine,
// interest and updated value at the base date, by key, number, bar code, customer, period or
// representative; the user marks titles, chooses a settlement type and settles them with
// "&Baixar" (RecebimentoTitulo.h). The page "Títulos Liquidados" is not built yet.
#pragma once

#include "frame/C_Form.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"
#include "receivables/RecebimentoTitulo.h"

#include <QSet>
#include <QStringList>
#include <QVariantList>

class TF_Recebimento_Titulo : public TF_Single_Form {
    ORLEX_FORM(TF_Recebimento_Titulo, TF_Single_Form)
public:
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, TS_Pendentes);
    ORLEX_COMPONENT(TTabSheet, TS_Liquidados);
    ORLEX_COMPONENT(TComboBox, Combo_Local);
    ORLEX_COMPONENT(TDateEdit, Data_Base);
    ORLEX_COMPONENT(TComboBox, Combo_Criterio);
    ORLEX_COMPONENT(TEdit, E_Chave);
    ORLEX_COMPONENT(TEdit, E_Codigo);
    ORLEX_COMPONENT(TLabel, L_Nome);
    ORLEX_COMPONENT(TEdit, E_Mes);
    ORLEX_COMPONENT(TDateEdit, Data_Inicial);
    ORLEX_COMPONENT(TDateEdit, Data_Final);
    ORLEX_COMPONENT(TButton, B_Executa);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TEdit, E_Tipo_Baixa);
    ORLEX_COMPONENT(TLabel, L_Tipo_Baixa);
    ORLEX_COMPONENT(TButton, b_baixar);

    TQuery *Q_Titulo_Aberto = nullptr;
    TDataSource *DS_Titulo_Aberto = nullptr;
    TQuery *Q_Local = nullptr;

    // The picked keys of the criteria that pick titles one by one, comma-separated.
    QString clausula_in_titulo;
    QString v_tipo_baixa;
    bool devolucao = false;
    bool devolucao_integral = false;

    // The keys of the marked titles, in the order of the list.
    QVector<double> Marcados() const;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void Combo_CriterioChange(TObject *Sender);
    void B_ExecutaClick(TObject *Sender);
    void E_ChaveExit(TObject *Sender);
    void E_Tipo_BaixaExit(TObject *Sender);
    void b_baixarClick(TObject *Sender);
    void DBGrid1CellClick(TColumn *Column);

protected:
    explicit TF_Recebimento_Titulo(TComponent *owner);

private:
    QVariantList FLocais;
    QSet<double> FMarcas;
    double Local() const;
    QString Criterio() const;
    void AbreTitulos(const QString &condicao, const QHash<QString, QVariant> &params);
    void Reativa();
    QString FUltimaCondicao;
    QHash<QString, QVariant> FUltimosParametros;
};
