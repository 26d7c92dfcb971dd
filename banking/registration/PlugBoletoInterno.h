// What the inclusion and the printing sides of the registration client share.
#pragma once

#include "banking/registration/U_PlugBoleto.h"

// The answer read as a JSON object; anything else raises a message in the user's words.
QJsonObject LeObjetoPlugBoleto(const QByteArray &resposta);
// The status address of the ids (each percent-encoded, separated by commas).
QString EnderecoSituacaoPlugBoleto(const TServicosPlugBoleto &servicos, const QStringList &ids,
                                   const char *parametro = "IdIntegracao");
// The elements of "_dados" of a status answer that belong to the ids asked for.
QList<QJsonObject> SituacoesPedidasPlugBoleto(const QJsonObject &resposta, const QStringList &ids);
// Lets the screen paint between titles; user input waits.
void ProcessaMensagensPlugBoleto();
