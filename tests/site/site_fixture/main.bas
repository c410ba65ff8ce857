' Greenhouse controller: the main file of a small program of three files
#Include "lib/sensors.inc"
#Include "lib/display.inc"
Dim target = 21, readings(10)
Const TITLE$ = "Temp <C> & 'humidity'"

Prepare
start:
  t = ReadTemp(1)
  ShowValue t
  If Even(5) Then Heater t < target
  Pause 1000
  GoTo start

Sub Prepare
  Local k = target
  For k = 0 To 10: readings(k) = 0: Next k
  ShowTitle TITLE$
End Sub

Sub Heater(on)
  If on Then SetPin 5, 1 Else SetPin 5, 0
End Sub

' Even and Odd call each other
Function Even(n)
  If n = 0 Then Even = 1 Else Even = Odd(n - 1)
End Function

Function Odd(n)
  If n = 0 Then Odd = 0 Else Odd = Even(n - 1)
End Function
