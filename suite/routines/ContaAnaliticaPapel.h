// What the accounting packages of the partner roles share: whether a role's partner already has
// its account in a company's chart or linked to it, and the analytic account made for it under
// a synthetic account (ORLEX_FIS.PKG_PARAMETRO_CLIENTE for customers,
// ORLEX_FIS.PKG_PARAMETRO_FORNECEDOR for suppliers). A company E's chart is E's own accounts
// and those of the companies whose branch E is (ORLEX_FIS.FILIAL).
#pragma once

#include "platform/db/engine/Engine.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace orlex::suite {

// A role by its tables; every name is fixed text of the suite, never user input.
struct PapelContaAnalitica {
    QString Pacote;          // "ORLEX_FIS.PKG_PARAMETRO_CLIENTE." (with the dot)
    QString Tabela;          // the role's rows: "ORLEX_FIN.CLIENTE"
    QString Codigo;          // their key: "CODIGO_CLIENTE" (the same name in the two below)
    QString ContasDoPapel;   // accounts made for the role: "ORLEX_FIS.CONTA_CONTABIL_CLIENTE"
    QString ContaPorEmpresa; // the role's account per company: "ORLEX_FIS.PARAMETRO_CLIENTE"
};

// (company, partner): 'S' when an account of the company's chart was made for the partner.
QVariant ExisteContaContabilPapel(const PapelContaAnalitica &papel, const QString &rotina,
                                  orlex::engine::Connection &c, QVector<QVariant> &a);
// (company, partner): 'S' when the role's row names an account or the partner has an account
// for the company.
QVariant ExisteContaVinculadaPapel(const PapelContaAnalitica &papel, orlex::engine::Connection &c,
                                   QVector<QVariant> &a);
// (company, partner, synthetic account's number): a new last-level account under the synthetic
// account of the company's chart (number: the highest of its sub-accounts + 1, the next free
// one; name: the partner's RAZAO_SOCIAL; the synthetic's type; classification: the
// synthetic's and the sub-account's position), recorded as made for the partner, put on the
// role's row and on the partner's account for that company, if it has one. ORA-20001 for a
// partner or synthetic account that does not exist, or an account that is inactive or has no
// sub-accounts. Writes inside the caller's transaction; commits nothing.
QVariant InsereContaAnaliticaPapel(const PapelContaAnalitica &papel, const QString &rotina,
                                   const QString &nomePapel, orlex::engine::Connection &c,
                                   QVector<QVariant> &a);

} // namespace orlex::suite
