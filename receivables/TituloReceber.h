// The receivable title record as the screens read and fill it: the origin and approval codes
// with their texts, the mark of a title without nosso número, how a collection species'
// interest and fine percentages go into the title's MORA_DIARIA and MULTA, and the columns
// that title lists derive from a title in other currencies.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace orlex::receivables {

// ORIGEM, in the order the detail's radio group "Origem" shows them ("M" only when the
// configuration's UTILIZA_ACADEMICO is 1).
struct OrigemTitulo {
    const char *Codigo;
    const char *Caption;
};
QVector<OrigemTitulo> OrigensTitulo(bool utilizaAcademico);
// The caption of a code; empty for an unknown one.
QString CaptionOrigem(const QString &codigo);
// MANUAL of an inserted title: 1 for origin "D", else 0.
int ManualDaOrigem(const QString &origem);

// The approval columns a title list derives from SITUACAO_APROVACAO ("P", "N", "A", "R" or
// empty) and the creation and approval moments and users.
struct Aprovacao {
    QString Descricao; // DESCRICAO_SITUACAO_APROVACAO
    QString Situacao;  // SITUACAO_APROVA
    QVariant Data;     // DATA_APROVA
    QVariant Usuario;  // USUARIO_APROVA
};
Aprovacao AprovacaoDoTitulo(const QString &situacao, const QVariant &dataCriacao,
                            const QVariant &usuarioCriacao, const QVariant &dataAprovacao,
                            const QVariant &usuarioAprovacao);

// NUMERO_TITULO_BANCO "." (or empty) means the title has no nosso número yet.
bool SemNossoNumero(const QString &numeroTituloBanco);

// MORA_DIARIA and MULTA of a title of VALOR whose collection species has these percentages,
// by the configuration's CALCULO_MORA and CALCULO_MULTA: with CALCULO_MORA "METODO_C" the
// daily interest is the percentage itself, otherwise VALOR × percentage / 100; with
// CALCULO_MULTA "METODO_C" the fine is VALOR × percentage / 100, otherwise the percentage.
struct MoraMulta {
    double MoraDiaria = 0;
    double Multa = 0;
};
MoraMulta MoraMultaDaEspecie(double valor, double percentualMoraDiaria, double percentualMulta,
                             const QString &calculoMora, const QString &calculoMulta);

// The select-list items a title list computes per title (VALOR_CONVERTIDO,
// VALOR_ATUALIZADO, VALOR_ABERTO, their dollar twins, VALOR_CAMBIO, COTACAO_HOJE,
// COTACAO_DIA, COTACAO_EMISSAO, VALOR_TOTAL_CONVERTIDO, VALOR_RECEBIDO_GRID,
// CIFRA_MOEDA_NACIONAL), one line each, over a title aliased T and the configuration row
// aliased CFG (the query joins ORLEX.CONFIG_ORLEX CFG).
QStringList ColunasDerivadasTitulo();

} // namespace orlex::receivables
