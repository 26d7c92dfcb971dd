// The occurrences of a payable title (ORLEX_FIN.HISTORICO_OCORRENCIA): dated events of a type of
// ORLEX_FIN.OCORRENCIA_PAGAR with a complement and an observation. The rights are checked here,
// in the data layer: a type restricted to some users (ORLEX_FIN.OCORRENCIA_PAGAR_USUARIO) is
// refused to every other, and deleting needs PERMITE_EXCLUIR_OCORRENCIA of the user's employee
// row. Each write is one piece of work inside whatever transaction the caller has open.
#pragma once

#include "payables/RateioCustoPagar.h"

#include <QString>
#include <QStringList>

namespace orlex::payables {

struct TipoOcorrenciaPagar {
    bool Existe = false;
    double Id = 0;
    QString Descricao;
    bool PedeComplemento = false; // COMPLEMENTO = 1
    QString TipoComplemento;      // 'D' date, 'C' text, 'V' value
    QString CampoModificacao;     // 'U' number, 'R' bank number, 'G' ...
    bool AtualizaTitulo = false;
    bool Permitido = false;       // the session's user may use it
};
TipoOcorrenciaPagar LeTipoOcorrenciaPagar(double idOcorrenciaPagar);

// The predicate that keeps the types the session's user may use, over the alias given.
QString PermissaoTipoOcorrenciaPagarSql(const QString &alias);
// The search of the types ("Descrição", "Código"; result column 2), restricted to the word
// (:wordsearch) and to the types the user may use.
QStringList SqlPesquisaTipoOcorrenciaPagar();
// The tab's rows of a title (:sequencial_titulo_pagar), ordered by creation.
QStringList SqlHistoricoOcorrenciaPagar();

// How the complement edit is prepared for a type.
struct ComplementoOcorrenciaPagar {
    bool Habilitado = true;
    QString Mascara;    // the edit mask, empty for none
    QString Texto;      // the text put in the edit
    bool Proposto = false; // Texto replaces what the edit holds
};
ComplementoOcorrenciaPagar ComplementoDoTipoPagar(const TipoOcorrenciaPagar &tipo, const QString &numeroTitulo,
                                                  const QString &numeroTituloBanco);

// "Operação não permitida! Usuário: "<user>", não tem permissão na oocorrencia a pagar: "<type>".  Por favor, verifique!"
QString MensagemTipoNaoPermitidoPagar(const QString &usuario, const QString &descricao);

struct NovaOcorrenciaPagar {
    double Titulo = 0;
    double Tipo = 0;
    QString Complemento;
    QString Observacao; // at most 1024 characters are kept
};
struct GravacaoOcorrenciaPagar {
    RecusaPagar Recusa;
    double Id = 0;
};
// Records an occurrence on the title today (the server's date), by the session's user.
GravacaoOcorrenciaPagar GravaOcorrenciaPagar(const NovaOcorrenciaPagar &ocorrencia);

// Deletes an occurrence, refusing it without the user's right, for a type the user may not use,
// when a logistics occurrence wrote it, when it is an automatic fixed-day due occurrence, and
// when a more recent title-updating occurrence of the title exists.
RecusaPagar ExcluiOcorrenciaPagar(double idHistoricoOcorrencia);

// The list's audit text of the title after an occurrence was recorded.
QString TextoAuditoriaOcorrenciaPagar(double sequencialTitulo);

} // namespace orlex::payables
