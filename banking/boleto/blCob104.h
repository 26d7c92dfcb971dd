// Rules of bank 104 (Caixa Econ. Federal) for boletos: the bank's name, the nosso número's check
// digit, the free field of the bar code, the texts of the printed page and the CNAB entry points.
#pragma once

#include "banking/boleto/blCobranca.h"

class TblBanco104 : public TblRegrasBanco {
    ORLEX_CLASS(TblBanco104)
public:
    QString GetNomeBanco() override;
    QString CalcularDigitoNossoNumero(TblTitulo *ATitulo) override;
    void EscreverCampoLivre(TblTitulo *ATitulo, orlex::banking::TCampoLivre &ACampo) override;
    void FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
    // By the batch's layout: CNAB 240 or CNAB 400; false for laOutro.
    bool GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa) override;
    // By the width of the first line: CNAB 240 or CNAB 400.
    bool LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno) override;
    bool LerRetornoLinhas(TblCobranca *ACobranca,
                          orlex::banking::cnab::TLinhasRetorno &ALinhas) override;

    bool GerarRemessaCNAB240(TblCobranca *&ACobranca, TStringList *&Remessa);
    bool GerarRemessaCNAB400(TblCobranca *&ACobranca, TStringList *&Remessa);
    bool LerRetornoCNAB240(TblCobranca *&ACobranca, TStringList *Retorno);
    bool LerRetornoCNAB400(TblCobranca *&ACobranca, TStringList *Retorno);
    bool LerRetornoCNAB240(TblCobranca *ACobranca, orlex::banking::cnab::TLinhasRetorno &Retorno);
    bool LerRetornoCNAB400(TblCobranca *ACobranca, orlex::banking::cnab::TLinhasRetorno &Retorno);
};
