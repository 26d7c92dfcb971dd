// Rules of bank 341 (Banco Itaú S.A.) for boletos: the bank's name, the nosso número's check digit,
// the free field of the bar code, the texts of the printed page and the CNAB entry points.
#pragma once

#include "banking/boleto/blCobranca.h"

class TblBanco341 : public TblRegrasBanco {
    ORLEX_CLASS(TblBanco341)
public:
    QString GetNomeBanco() override;
    QString CalcularDigitoNossoNumero(TblTitulo *ATitulo) override;
    void EscreverCampoLivre(TblTitulo *ATitulo, orlex::banking::TCampoLivre &ACampo) override;
    void FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
    bool GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa) override;
    bool LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno) override;
    bool LerRetornoLinhas(TblCobranca *ACobranca,
                          orlex::banking::cnab::TLinhasRetorno &ALinhas) override;

    // The CNAB 400 remittance and return that banks 341 and 653 share, with the code and the
    // name of the bank at work.
    static bool GerarRemessaCNAB400(TblCobranca *ACobranca, TStringList *ARemessa,
                                    const QString &ACodigo, const QString &ANome);
    static bool LerRetornoCNAB400(TblCobranca *ACobranca, TStringList *ARetorno,
                                  const QString &ACodigo, const QString &ANome);
    static bool LerRetornoCNAB400(TblCobranca *ACobranca,
                                  orlex::banking::cnab::TLinhasRetorno &ARetorno,
                                  const QString &ACodigo, const QString &ANome);
};
