// The filter dialog of the grid-view list base: the user fills rows of connector, field,
// operator and values; the dialog turns them into the WHERE block between the SQL markers
// (every value a bound parameter), tries it without fetching rows and reopens the list.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TF_FiltroGlobal2 : public TForm {
    ORLEX_FORM(TF_FiltroGlobal2, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TSpeedButton, B_Cancela);
    ORLEX_COMPONENT(TDBNavigator, DBNavigator1);
    // The criteria rows (connector, field, operator, values), eight on screen.
    ORLEX_COMPONENT(TDBGrid, DBCtrlGrid1);

    // The criteria rows in memory: never written (its update object's statements are comments).
    TQuery *Q_Criterio = nullptr;
    TUpdateSQL *Upd_Criterio = nullptr;
    TDataSource *DS_Criterio = nullptr;
    TQuery *QryTeste = nullptr;

    // True when a filter was applied.
    bool OK = false;

    // Shows the dialog on MTable's fields; with OK its SQL gets the criteria's WHERE block
    // (values bound, after MTable's own parameters), is tried and reopened, and OK is set.
    // A criterion the database rejects leaves MTable as it was, with "Erro no Critério de
    // Seleção!". The caller copies the criteria rows in before and out after.
    void Filtro(TQuery *MTable);

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void DBCtrlGrid1ColEnter(TObject *Sender);
    void DBCtrlGrid1CellClick(TColumn *Column);

protected:
    explicit TF_FiltroGlobal2(TComponent *owner);

private:
    // VALOR1 is read-only with "NULO", VALOR2 unless "ENTRE".
    void AjustaValores();
    // The criteria's WHERE block appended to sql; their values (typed by MTable's fields) in
    // nomes/valores. False when a date is invalid (the user was told).
    bool MontaCriterios(TQuery *tabela, QStringList &sql, QStringList &nomes,
                        QVariantList &valores);

    QVariantList ParametersValues; // MTable's own parameters, by position
    QString CampoDefault;
};

namespace orlex::frame {

// The criteria rows' query: five blank-padded text columns (CONECTOR, CAMPO, OPERADOR, VALOR1,
// VALOR2) and no row, cached updates on an update object whose statements are comments, so
// rows change in memory and are never written.
void PreparaCriterios(TQuery *query, TUpdateSQL *atualiza);

// One criterion's operator ("IGUAL", "ENTRE", ...) as SQL, and whether it takes no value, two
// values or a list.
struct TOperadorCriterio {
    QString Sql;
    int Valores = 1;       // 0 (NULO), 1, 2 (ENTRE) or -1 (DENTRO: a comma-separated list)
    QString Antes, Depois; // the LIKE patterns' "%"
};
// The operators of the criteria rows in their list order; false for an unknown one.
bool OperadorCriterio(const QString &operador, TOperadorCriterio &r);
inline const QStringList OperadoresCriterio = {
    QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"),      QStringLiteral("DIFERENTE"),
    QStringLiteral("ENTRE"),    QStringLiteral("FINALIZADO"),  QStringLiteral("IGUAL"),
    QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),       QStringLiteral("MAIOR IGUAL"),
    QStringLiteral("MENOR"),    QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};

} // namespace orlex::frame
