// A database of many titles and cheques for the balance functions' tests that compare answers:
// settlement lines of every kind, settled titles, titles without a due date or a value, due
// dates on weekends and on holidays of every company or of a title's local company, titles in
// a foreign currency with its rates and exchange results, instalments of an invoice, cheques
// of both companies with write-off lines with and without a date. The same seed writes the
// same rows on any engine. Saldos gives every answer of the functions over it at a few moments.
#pragma once

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace orlex::test {

class SaldosAmostra {
public:
    // esparsas: keys so far apart that the balance functions' copy keeps them in its map
    SaldosAmostra(orlex::engine::Connection &db, bool esparsas) : FDb(db)
    {
        FDb.Context().Clock = EncodeDateTime(2024, 4, 14, 10, 0, 0, 0);
        for (int empresa = 1; empresa <= 2; ++empresa) {
            Run(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)"
                               " VALUES (%1, 'EMPRESA')")
                    .arg(empresa));
            Run(QStringLiteral("INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA,"
                               " PERCENTUAL_MORA_CHEQUE) VALUES (%1, %2)")
                    .arg(empresa)
                    .arg(empresa == 1 ? QStringLiteral("0.1") : QStringLiteral("0.0333")));
        }
        for (int cliente = 10; cliente <= 11; ++cliente)
            Run(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL,"
                               " TIPO_PESSOA) VALUES (%1, 'CLIENTE', 'J')")
                    .arg(cliente));
        Run(QStringLiteral("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA)"
                           " VALUES (1, 'Real', 'R$')"));
        Run(QStringLiteral("INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA)"
                           " VALUES (2, 'Dólar', 'US$')"));
        Run(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET MOEDA_NACIONAL = 1"));
        // the dollar's rates on a few days, the moments asked between them
        const char *const cotacoes[][2] = {
            {"2024-03-01", "4.9712"}, {"2024-03-15", "5.0123"}, {"2024-03-19", "5.06789"}};
        for (const auto &[dia, valor] : cotacoes)
            Run(QStringLiteral("INSERT INTO ORLEX_FIN.INDICE_COTACAO VALUES (2, DATE '%1', %2)")
                    .arg(QLatin1String(dia), QLatin1String(valor)));
        Run(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO)"
                           " VALUES (1, 'A VISTA', 'D')"));
        // the bank account whose movements the lines of RECEBIMENTO_TITULO name
        Run(QStringLiteral("INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO,"
                           " CODIGO_AGENCIA) VALUES (1, 341, 1)"));
        Run(QStringLiteral(
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE,"
            " CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (1, 1, 1, 1)"));
        Run(QStringLiteral(
            "UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = 'METODO_C', CALCULO_MULTA = 'METODO_A'"));
        // holidays: Monday 18/03 of every company, Friday 22/03 and Monday 01/04 of company 2
        Run(QStringLiteral("INSERT INTO ORLEX_FIN.FERIADO (CODIGO_EMPRESA, DATA)"
                           " VALUES (0, DATE '2024-03-18')"));
        Run(QStringLiteral("INSERT INTO ORLEX_FIN.FERIADO (CODIGO_EMPRESA, DATA)"
                           " VALUES (2, DATE '2024-03-22')"));
        Run(QStringLiteral("INSERT INTO ORLEX_FIN.FERIADO (CODIGO_EMPRESA, DATA)"
                           " VALUES (2, DATE '2024-04-01')"));
        const TDateTime base = EncodeDate(2024, 3, 1);
        int linha = 0;
        for (int n = 1; n <= 150; ++n) {
            if (n % 7 == 3)
                continue; // keys with gaps
            const int64_t k = esparsas ? int64_t(n) * 100003 : n;
            const bool semVencimento = n % 23 == 0;
            const bool dolar = n % 13 == 5;
            FDb.Execute(
                QStringLiteral(
                    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                    " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, CODIGO_CLIENTE,"
                    " DATA_VENCIMENTO, DATA_BAIXA, VALOR, MORA_DIARIA, MULTA, CODIGO_INDICE,"
                    " SEQUENCIAL_NOTA_SAIDA, VALOR_LUCRO_PERDA, VALOR_FECHAMENTO_CAMBIO)"
                    " VALUES (:K, 1, :LOCAL, :NUMERO, :CLIENTE, :V, :BAIXA, :VALOR, :MORA,"
                    " :MULTA, :INDICE, :NOTA, :LUCRO, :FECHAMENTO)"),
                {{QStringLiteral("K"), qlonglong(k)},
                 {QStringLiteral("LOCAL"), n % 3 == 0 ? QVariant(2) : QVariant()},
                 {QStringLiteral("NUMERO"),
                  n % 5 == 0   ? QVariant(QStringLiteral("%1-%2").arg(n).arg(n % 4))
                  : n % 5 == 1 ? QVariant()
                               : QVariant(QString::number(k))},
                 {QStringLiteral("CLIENTE"), 10 + n % 2},
                 {QStringLiteral("V"), semVencimento ? QVariant()
                                       : n % 10 >= 7 ? QVariant(EncodeDate(2024, 3, n % 10 + 2))
                                                     : QVariant(base + Sorteio(40))},
                 {QStringLiteral("BAIXA"),
                  n % 11 == 0 ? QVariant(EncodeDate(2024, 4, 2)) : QVariant()},
                 {QStringLiteral("VALOR"),
                  n % 29 == 0 ? QVariant() : QVariant(double(Sorteio(10000000)) / 100)},
                 {QStringLiteral("MORA"), double(Sorteio(10000)) / 10000},
                 {QStringLiteral("MULTA"), double(Sorteio(500)) / 100},
                 {QStringLiteral("INDICE"), dolar ? 2 : 1},
                 {QStringLiteral("NOTA"), n % 4 == 0 ? QVariant(n % 3) : QVariant()},
                 {QStringLiteral("LUCRO"), dolar ? double(Sorteio(10000)) / 100 - 50 : 0.0},
                 {QStringLiteral("FECHAMENTO"),
                  dolar && n % 2 == 0 ? QVariant(double(Sorteio(1000000)) / 100) : QVariant()}});
            // lines of the three kinds, on days before and after the moments asked
            for (int l = int(Sorteio(4)); l > 0; --l) {
                static const char *const tabelas[] = {
                    "RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA",
                    "RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO",
                    "RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE"};
                const double bruto = double(Sorteio(300000)) / 100;
                FDb.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO"
                                           " (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA,"
                                           " SEQUENCIAL_CONTA_CORRENTE, DATA)"
                                           " VALUES (:L, 1, 1, DATE '2024-03-01')"),
                            {{QStringLiteral("L"), linha + 1}});
                FDb.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.%1, SEQUENCIAL_TITULO_RECEBER,"
                                           " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                                           " VALUES (:L, :K, 1, :B, :N, :D)")
                                .arg(QLatin1String(tabelas[Sorteio(3)])),
                            {{QStringLiteral("L"), ++linha},
                             {QStringLiteral("K"), qlonglong(k)},
                             {QStringLiteral("B"), bruto},
                             {QStringLiteral("N"), bruto + double(Sorteio(1000)) / 100},
                             {QStringLiteral("D"), base + Sorteio(50) + 0.25}});
            }
        }
        for (int n = 1; n <= 45; ++n) {
            FDb.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE,"
                                       " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE,"
                                       " NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO, DATA_BAIXA)"
                                       " VALUES (:K, :E, :LOCAL, :CLIENTE, :NUMERO, :VALOR,"
                                       " :EMISSAO, :V, :BAIXA)"),
                        {{QStringLiteral("K"), n},
                         {QStringLiteral("NUMERO"), QString::number(n)},
                         {QStringLiteral("E"), n % 2 + 1},
                         {QStringLiteral("LOCAL"), n % 5 == 0 ? QVariant(1) : QVariant()},
                         {QStringLiteral("CLIENTE"), 10 + n % 2},
                         {QStringLiteral("VALOR"), double(Sorteio(1000000)) / 100},
                         {QStringLiteral("EMISSAO"), base},
                         {QStringLiteral("V"), base + Sorteio(40)},
                         {QStringLiteral("BAIXA"),
                          n % 9 == 0 ? QVariant(EncodeDate(2024, 4, 2)) : QVariant()}});
            for (int l = int(Sorteio(3)); l > 0; --l)
                FDb.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_CHEQUE_FATURA"
                                           " (ID_RECEBIMENTO_CHEQUE_FATURA, SEQUENCIAL_CHEQUE_PRE,"
                                           " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA)"
                                           " VALUES (:L, :K, 1, :B, :B, :D)"),
                            {{QStringLiteral("L"), ++linha},
                             {QStringLiteral("K"), n},
                             {QStringLiteral("B"), double(Sorteio(200000)) / 100},
                             {QStringLiteral("D"),
                              n % 8 == 0 ? QVariant() : QVariant(base + Sorteio(50))}});
        }
    }

    // The moments asked: before every line, the days after due days carried over holidays,
    // later.
    static QVector<TDateTime> Momentos()
    {
        return {EncodeDate(2024, 2, 1),
                EncodeDate(2024, 3, 12),
                EncodeDateTime(2024, 3, 19, 12, 0, 0, 0),
                EncodeDateTime(2024, 3, 23, 6, 0, 0, 0),
                EncodeDate(2024, 4, 14),
                EncodeDate(2024, 6, 30)};
    }

    // Every balance of every title and cheque (and of keys that name none) at each moment, a
    // row per key and moment. comTipos: each value with its storage type and exact bits (the
    // answers of one engine); else each with its exact bits only, NULL apart (the answers of
    // two engines, which store numbers their own ways).
    static QStringList Saldos(orlex::engine::Connection &db, bool comTipos)
    {
        const QString titulos = QStringLiteral(
            "SELECT K, ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(K, :D),"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(K, :D),"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA(K, :D),"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(K, :D),"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(K, :D),"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(K, :D)"
            "  FROM (SELECT SEQUENCIAL_TITULO_RECEBER K FROM ORLEX_FIN.TITULO_RECEBER"
            "        UNION ALL SELECT 999999999 FROM DUAL UNION ALL SELECT 7.5 FROM DUAL"
            "        UNION ALL SELECT 200006.5 FROM DUAL) X"
            " ORDER BY K");
        const QString cheques = QStringLiteral(
            "SELECT K, ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(K, :D),"
            "       ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(K, :D),"
            "       ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO(K, :D)"
            "  FROM (SELECT SEQUENCIAL_CHEQUE_PRE K FROM ORLEX_FIN.CHEQUE_PRE"
            "        UNION ALL SELECT 4.5 FROM DUAL UNION ALL SELECT 999 FROM DUAL) X"
            " ORDER BY K");
        return Linhas(db, {titulos, cheques}, comTipos);
    }

    // The other functions over the titles and the customers at each moment: the due day
    // carried, the settled value in each index, the value with its exchange result, the rate,
    // the instalment, the customer's debt.
    static QStringList Outras(orlex::engine::Connection &db)
    {
        const QString titulos = QStringLiteral(
            "SELECT K, TO_CHAR(ORLEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(E, V),"
            "                  'DD/MM/YYYY HH24:MI:SS'),"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(K, :D, 1),"
            "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(K, :D, 2),"
            "       ORLEX_FIN.VALOR_TITULO_LUCRO_PERDA(K, :D),"
            "       ORLEX_FIN.VALOR_INDICE(I, :D), ORLEX_FIN.PARCELA(K)"
            "  FROM (SELECT SEQUENCIAL_TITULO_RECEBER K,"
            "               NVL(CODIGO_EMPRESA_LOCAL, CODIGO_EMPRESA) E, DATA_VENCIMENTO V,"
            "               CODIGO_INDICE I FROM ORLEX_FIN.TITULO_RECEBER) X"
            " ORDER BY K");
        QStringList rows = Linhas(db, {titulos}, false);
        // the debt now (the session's clock)
        auto q = db.Prepare(
            QStringLiteral("SELECT C, ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(C)"
                           "  FROM (SELECT CODIGO_CLIENTE C FROM ORLEX_FIN.CLIENTE) X ORDER BY C"));
        q->Reset();
        while (q->Step())
            rows << Mostra(q->Value(0), false) + u' ' + Mostra(q->Value(1), false);
        q->Reset();
        return rows;
    }

    // The rows of two answers that differ, each pair named.
    static QString Diferencas(const QStringList &a, const QStringList &b, const char *nomeA,
                              const char *nomeB)
    {
        QString d;
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i))
                d += QStringLiteral("\n  %1: %2\n  %3: %4")
                         .arg(QLatin1String(nomeA), a.value(i), QLatin1String(nomeB), b.value(i));
        return d;
    }

private:
    static QStringList Linhas(orlex::engine::Connection &db, const QStringList &sqls, bool comTipos)
    {
        QStringList rows;
        for (const QString &sql : sqls)
            for (const TDateTime d : Momentos()) {
                auto q = db.Prepare(sql);
                q->Reset();
                q->Bind(QStringLiteral("D"), d);
                while (q->Step()) {
                    QString row = QString::number(d, 'f', 2);
                    for (int c = 0; c < q->ColumnCount(); ++c)
                        row += u' ' + Mostra(q->IsNull(c) ? QVariant() : q->Value(c), comTipos);
                    rows << row;
                }
                q->Reset();
            }
        return rows;
    }

    static QString Mostra(const QVariant &v, bool comTipos)
    {
        char exact[40];
        std::snprintf(exact, sizeof exact, "%a", v.toDouble());
        const bool numero = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                            v.typeId() == QMetaType::Int;
        const QString valor = v.isNull() ? QStringLiteral("null")
                              : numero && (!comTipos || v.typeId() == QMetaType::Double)
                                  ? QLatin1String(exact)
                                  : v.toString();
        return comTipos ? QStringLiteral("%1:%2").arg(
                              QLatin1String(v.isNull() ? "null" : v.typeName()), valor)
                        : valor;
    }

    void Run(const QString &sql) { FDb.Execute(sql); }

    uint64_t Sorteio(uint64_t limite)
    {
        FSemente ^= FSemente << 13;
        FSemente ^= FSemente >> 7;
        FSemente ^= FSemente << 17;
        return FSemente % limite;
    }

    orlex::engine::Connection &FDb;
    uint64_t FSemente = 88172645463325252ull;
};

} // namespace orlex::test
