// The boleto homologation check: the settings a boleto depends on joined into one key, stored
// scrambled while the account and species are in homologation, and once homologated compared
// setting by setting with the stored key, each change written into the session's divergence
// table ORLEX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

class TDataSet;

namespace orlex::banking {

// The number of parts of a key of version 1 (53 values, the agency data carrying six of them).
inline constexpr int PartesChaveHomologacao = 58;

// What the check reads of the print engine for the current title: each value the text of its
// column as the title query gives it (empty for null).
struct TituloHomologacao {
    // The title query holds a row.
    bool TemTitulo = true;
    QString SequencialTituloReceber;
    QString SeqContaCorrenteDefault;
    QString SeqContaCorrespondente;
    QString IdEspecieCobranca;
    // The parts of the key in order (see ColunasChaveHomologacao); parts 46 to 51 come from
    // DadosAgenciaBoleto and are not read from here.
    std::array<QString, PartesChaveHomologacao> Partes;
    // The engine's fields of the current title.
    QString ObservacaoBoleto;
    QString PostoAgencia;
    // Agency code and digit of the default account, agency code and digit, account number and
    // digit of the correspondent account, joined by "|".
    QString DadosAgenciaBoleto;
};

// The column of the title query that gives each part of the key (empty for the parts the
// engine's fields give: 42, 43, 46 to 51), and the label a divergence of the part carries.
const std::array<const char *, PartesChaveHomologacao> &ColunasChaveHomologacao();
const std::array<QString, PartesChaveHomologacao> &RotulosChaveHomologacao();

// Reads the struct from the current rows of the engine's title query (Q_Impressao_Boleto_Laser),
// Q_ParametrosFinanceiro (IMPRIME_COMPROVANTE_ENTREGA) and Q_Parametros
// (DESCONTO_ABATIMENTO_BOLETO), with the engine's three fields.
TituloHomologacao LeTituloHomologacao(TDataSet *tituloQuery, TDataSet *parametrosFinanceiro,
                                      TDataSet *parametros, const QString &observacaoBoleto,
                                      const QString &postoAgencia,
                                      const QString &dadosAgenciaBoleto);

// The key of the title (MontaChaveHomologacao): its parts joined by "|".
QString MontaChaveHomologacao(const TituloHomologacao &titulo);

// The check for the title (VerificaHomologacaoBoleto), on the session's connection
// "Data_Base": empties the divergence table; without a homologation row for the title's account
// (the correspondent account when it has one) and species, stops; in homologation, stores the
// scrambled key with a history row and warns "ATENÇÃO! Conta Corrente em Homologação!";
// homologated, writes the divergences of the stored key from the current one. Commits nothing:
// its writes belong to the caller's transaction. Database errors propagate.
void VerificaHomologacaoBoleto(const TituloHomologacao &titulo);

// True when the session's divergence table holds a row.
bool ExisteDivergenciaHomologacao();

// Empties the session's divergence table.
void LimpaDivergenciaHomologacao();

} // namespace orlex::banking
