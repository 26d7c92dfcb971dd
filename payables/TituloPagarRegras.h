// The payable title's record rules, without a window: the handlers of the list query
// Q_TituloPagar that give a new title its defaults, check a title before it is posted (each
// refusal shows its message and aborts the post silently, the row staying in edit), adjust the
// detail window after a post and when editing starts, and refuse deletes; and the audit writer.
// Whatever window drives the row, these rules run. Where a rule acts on the detail window it
// goes through the list's IDetalheTituloPagar (none: nothing is done there).
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>

#include <functional>
#include <vector>

class TDataSet;
class TQuery;

namespace orlex::payables {

class IDetalheTituloPagar;

// The origins in the order the detail offers them.
const std::vector<QString> &OrigensTituloPagar();

// The origin group of the detail for a title of that origin: enabled unless the origin is "O";
// "Adiantamento" never, "Acadêmico" only with the academic module, "Folha Pagamento" and
// "Conversão" only without it (for "O" every origin stays as the group: disabled).
struct OrigensHabilitadas {
    bool Grupo = true;
    std::vector<bool> Origens; // by OrigensTituloPagar
};
OrigensHabilitadas OrigensDoTitulo(const QString &origem, bool utilizaAcademico);

// The accounting parameter "p$dias_emissao_titulo_avulso" as a whole number; 0 without a row
// or a value.
int PegaDiasEmissaoTituloAvulso();

// A new title of origin "D" while the accounting parameter allows days back: the issue date
// may be typed (and is checked before the post).
bool HabilitarDataEmissao(TDataSet *dataSet);

// Writes one audit row of ORLEX.LOG_ORLEX (the database user, the server's moment, the form,
// the action and the text, all bound) when ATIVA_LOG_AUDITORIA of the configuration is 0, and
// then empties the text; with the gate closed it writes nothing and keeps the text. The row is
// written inside whatever transaction is open (none: on its own); a failure to write it is
// ignored and undoes nothing else.
void Registra_Log_Orlex(QString &log, const QString &action, const QString &form);

class RegrasTituloPagar {
public:
    // The company chosen on the list (0 for "<Todas>").
    std::function<double()> EmpresaEscolhida;
    // The list's v_origem ("O" while the list was created but never shown).
    std::function<QString()> Origem;
    // The list's detail window (nullptr: none).
    std::function<IDetalheTituloPagar *()> Detalhe;

    // Hooks AfterInsert, BeforePost, AfterPost, AfterEdit and BeforeDelete of the list query;
    // the rules must outlive the query's use of them.
    void Liga(TQuery *lista);

    void AfterInsert(TDataSet *lista);
    void BeforePost(TDataSet *lista);
    void AfterPost(TDataSet *lista);
    void AfterEdit(TDataSet *lista);
    void BeforeDelete(TDataSet *lista);

    // The issue date of a new title of origin "D" within the allowed days back from today;
    // false (after the message) when it is refused.
    bool ValidaDataEmissao(TDataSet *lista);
    // TIPO_DESCONTO from the shown kind: "P" for "%", else "V".
    static void AtualizaTipoDesconto(TDataSet *lista);

private:
    IDetalheTituloPagar *JanelaDetalhe() const;
    void EscolhasDeOrigem(TDataSet *lista);
};

} // namespace orlex::payables
