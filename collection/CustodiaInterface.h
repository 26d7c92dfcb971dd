// What the check-custody file writer and reader read of the host's custody screens: the host's
// remittance screen and its return record screen implement these interfaces, and the custody
// exports receive the address of the host's variable that holds the screen, seen through them.
#pragma once

#include <QString>

class TDataSet;
class TDBDataSet;

// The host's remittance screen (TF_RemessaCustodiaCheque).
//
// The export ex_remessa_custodia_cheque_bradesco takes an `ICustodiaRemessa *const *`: the
// address of the host's variable holding its screen. The writer reads, while it runs:
//   ArquivoRemessa()  the full path of the file to create (the file name without its folder
//                     may have at most 21 characters);
//   Q_MainTable()     the batch being sent, on its row: DATA_ENVIO (date and time of sending);
//   Q_RemessaChequesCustodia()
//                     open, one row per cheque of the batch (program 8802):
//                     CODIGO_EMPRESA_CUSTODIA, NUMERO_CONTA, DIGITO, CODIGO_FILIAL_CUSTODIA,
//                     CODIGO_AGENCIA, CODIGO_BARRA, VALOR_CHEQUE, DATA, VENCIMENTO,
//                     CODIGO_CLIENTE_EMITENTE, CGC, TIPO_PESSOA, ID_CUSTODIA_CHEQUE,
//                     ID_CUSTODIA_CHEQUE_ITEM, SEQUENCIAL_LINHA, TOTAL_LINHAS, QTDE_REGISTROS,
//                     VALOR_TOTAL.
// The writer moves the items query (it ends after the last row) and writes no database row;
// marking the batch as sent is the host's business.
class ICustodiaRemessa {
public:
    virtual ~ICustodiaRemessa() = default;
    virtual QString ArquivoRemessa() const = 0;
    virtual TDataSet *Q_MainTable() = 0;
    virtual TDataSet *Q_RemessaChequesCustodia() = 0;
};

// The host's return record screen (TF_RetornoCustodiaChequeDetalhe).
//
// The export ex_retorno_custodia_cheque_bradesco takes an `ICustodiaRetorno *const *`: the
// address of the host's variable holding its screen. The reader reads and fills:
//   MainTable()       the return batch, on its row: NOME_ARQUIVO (full path of the file to read),
//                     CODIGO_AGENCIA, NUMERO_CONTA, ID_CUSTODIA_CHEQUE_RETORNO; after a refusal
//                     the reader puts it back into edit state;
//   Q_RetornoCustodia()
//                     the batch's return items, open with cached updates and an update object
//                     that inserts ID_CUSTODIA_RETORNO_ITEM, ID_CUSTODIA_CHEQUE_RETORNO and
//                     ID_CUSTODIA_CHEQUE_ITEM. The reader appends one row per detail line and,
//                     when every line was accepted, applies the cache once (inside the open
//                     transaction, or one of the data set's own); after a refusal the rows it
//                     appended are dropped and nothing is applied.
// The reader never commits and does not clear the applied cache: the host commits its
// transaction and then calls CommitUpdates (or rolls back and cancels the cache).
class ICustodiaRetorno {
public:
    virtual ~ICustodiaRetorno() = default;
    virtual TDataSet *MainTable() = 0;
    virtual TDBDataSet *Q_RetornoCustodia() = 0;
};
