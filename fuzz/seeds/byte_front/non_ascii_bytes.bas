' Windows-1252 bytes: letters whose case differs, the euro sign, bytes with no character
Dim Äpfel, äpfel, straße, STRASSE, ÿ, Ÿ, naïve
ÄPFEL = äpfel + 1 : Print "€  "
Sub Grüße(été)
  Local ÉTÉ
  été = Été + ÿ
End Sub
Über:
Grüße 1 : GoTo über
Šš = ªºµ
