// The cheques entered in one settlement by cheques ("Q_Cheque_Pre"), owned by the cheque
// settlement screen: the rows of ORLEX_FIN.V_CHEQUE_PRE of one day whose key is above the
// marker drawn when the settlement started, so that only the cheques entered since show. Its
// cached updates write ORLEX_FIN.CHEQUE_PRE; it supplies a new cheque's defaults and, before a
// cheque is posted, the keys of its agency and species.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"

#include <QStringList>
#include <QVariant>

#include <functional>

namespace orlex::receivables {

// The list's statement as designed.
QStringList SqlListaCheque();

class TListaChequeRecebimento : public TComponent {
public:
    // The query (named "Q_Cheque_Pre") is owned by the list; not opened.
    explicit TListaChequeRecebimento(TComponent *owner);

    TQuery *Q_Cheque_Pre = nullptr;
    // How many cheques the list held when the last new cheque was started.
    int v_total_cheques_inserido = 0;

    // What a new cheque takes from the settlement: the local company (CODIGO_EMPRESA and
    // CODIGO_EMPRESA_LOCAL), the base date (DATA), the agent of the current work row.
    std::function<double()> EmpresaLocal;
    std::function<TDateTime()> DataBase;
    std::function<QVariant()> Representante;
    // The account number typed on the cheque settlement screen (unset while that screen is not
    // open); a number that names no account refuses the new cheque with
    // "Número de Conta Corrente Inválido !", and FocaConta puts the focus back on it.
    std::function<QVariant()> NumeroConta;
    std::function<void()> FocaConta;

    // Opens the list on the cheques of that day whose key is above the marker.
    void Abre(TDateTime data, double marcador);
    // The sum of VALOR over the list's rows, as held (the screens show it with two decimals).
    double Total() const;

private:
    void NovoCheque(TDataSet *d);
    void AntesDeGravar(TDataSet *d);
};

} // namespace orlex::receivables
