// The JSON field mapping of the boleto-registration service: a column of a data set paired with
// a member of the service's JSON and its JSON type, and the five mapping lists (the boleto, the
// print request, and the beneficiary, account and agreement registrations), made once.
#pragma once

#include <QString>

#include <vector>

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString &ANomeColunaDataSet, const QString &ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon)
        : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI),
          FTipoDoCampoJSON(ATipoDoCampoJSon)
    {
    }
    // Empty: the field has no column and always goes with the empty value of its type.
    const QString &NomeColunaDataSet() const { return FNomeColunaDataSet; }
    // The member's name at the service, letter case included.
    const QString &NomeColunaAPI() const { return FNomeColunaAPI; }
    TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }

private:
    QString FNomeColunaDataSet;
    QString FNomeColunaAPI;
    TJSONTipoCampo FTipoDoCampoJSON;
};

// One pair of a mapping list: the key (compared without regard to letter case) and its entry.
struct TCampoMapeado {
    QString Chave;
    TDeDadosParaJSON Campo;
};

// An ordered mapping list; the order is the order of the members in each object.
class TListaCampos {
public:
    explicit TListaCampos(std::vector<TCampoMapeado> campos) : FCampos(std::move(campos)) {}
    int Count() const { return int(FCampos.size()); }
    const TCampoMapeado &operator[](int i) const { return FCampos[size_t(i)]; }
    // The entry of the key (letter case ignored), or nullptr.
    const TDeDadosParaJSON *Find(const QString &chave) const;
    auto begin() const { return FCampos.begin(); }
    auto end() const { return FCampos.end(); }

private:
    std::vector<TCampoMapeado> FCampos;
};

// The five lists, made on first use and read-only afterwards.
const TListaCampos &ListaCamposBoleto();    // 59 members of one boleto of an inclusion
const TListaCampos &ListaCamposImpressao(); // members of a print request besides the ids
const TListaCampos &ListaCamposCedente();   // a beneficiary registration (no operation)
const TListaCampos &ListaCamposConta();     // an account registration (no operation)
const TListaCampos &ListaCamposConvenio();  // an agreement registration (no operation)
