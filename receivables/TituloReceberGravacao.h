// How the title list's query writes a title: the insert, update and delete statements of the
// title record, by the list's key CHAVE, that the list query's cached updates apply. A value the
// user left empty in a money column is written as 0, the day columns as their day alone, the
// agent as NULL; the creator and the creation moment are the database's (column defaults), and
// an update never changes MANUAL, the shipping list, the contract or the originating company.
#pragma once

#include <QStringList>

class TComponent;
class TQuery;
class TUpdateSQL;

namespace orlex::receivables {

// The statements, one string a line.
QStringList SqlInsereTitulo();
QStringList SqlAlteraTitulo();
QStringList SqlExcluiTitulo();

// Gives the list query cached updates written through a new update object named
// "UPD_Titulo_Receber", owned by owner; a row whose only change is its "Gerar" mark ("check",
// in memory only) is not written.
TUpdateSQL *NovaAtualizacaoTitulo(TComponent *owner, TQuery *lista);

} // namespace orlex::receivables
