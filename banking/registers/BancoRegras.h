// What the bank register reads and writes beside its windows: the homologation lock of a bank,
// the bank's default bar-code layout, the payable modality's column names a layout's field may
// name, the order of a new field, and the two writes that span several rows: a layout deleted
// with its fields and a layout copied with its fields to another bank. Each write checks the
// user's rights itself and is one piece of work, whole or not at all.
#pragma once

#include <QString>
#include <QVariant>

class TQuery;

namespace orlex::banking {

// True when ORLEX_FIN.HOMOLOGACAO_BOLETO holds a row for an account of one of the bank's
// agencies, or for an account whose correspondent account belongs to one of them.
bool BancoHomologado(const QVariant &codigoBanco);

// True when another layout of the bank (a key other than idTipoCodBar) is its default.
bool ExisteOutroTipoCodBarPadrao(const QVariant &codigoBanco, const QVariant &idTipoCodBar);

// True when the name is a column of ORLEX_FIN.TITULO_PAGAR_MODALIDADE, as the database's
// column catalogue lists it (letter case ignored; an empty name is none).
bool CampoDaModalidade(const QString &nomeCampo);

// The order of a new bar-code field of the layout: the highest ORDEM of its fields of type 0
// plus 1, or 1 when there is none.
int ProximaOrdemCampo(const QVariant &idTipoCodBar);

// The number of field rows of the layout.
int QuantidadeCamposTipoCodBar(const QVariant &idTipoCodBar);

// Deletes the current layout of the query (cached updates on ORLEX_FIN.TIPO_CODBAR) together
// with its field rows, in one piece of work: inside a transaction the caller opened it is a
// savepoint of it (undone on failure, committed by the caller); otherwise a transaction of its
// own. Refused without the delete right. On failure nothing is deleted, the layout is back in
// the query and the error is raised. The field rows are deleted by `camposSql`'s statement,
// the one of the calling window (its parameter ID_TIPO_CODBAR).
void ExcluiTipoCodBarComCampos(TQuery *tipos, TQuery *excluiCampos);

// Copies the layout with its field rows to the destination bank, as a new layout (default
// flag 0) with new keys; one piece of work as above, refused without the insert right. The
// two inserts are the calling window's, one row each (`insereTipo`: parameters
// ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO; `insereCampo`: the nine columns of
// ORLEX_FIN.CONFIG_BOLETO). Answers the new layout's key, or Null when the origin layout does
// not exist (nothing is written then).
QVariant CopiaTipoCodBar(const QVariant &idTipoCodBar, const QVariant &bancoDestino,
                         TQuery *insereTipo, TQuery *insereCampo);

// The movement kind ("C" or "D") of a bank history; Null when the history does not exist.
QVariant TipoHistoricoBancario(const QVariant &codigoHistorico);

} // namespace orlex::banking
