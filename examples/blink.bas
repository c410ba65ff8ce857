' blink.bas: flash a lamp, count the rounds
Dim rounds
Const LAMP = 5

Sub Flash(times)
  Local k
  For k = 1 To times
    Pin(LAMP) = 1 : Pause delay
    Pin(LAMP) = 0 : Pause delay
  Next k
End Sub

Function Twice(n)
  Twice = n * 2
End Function

top:
  rounds = rounds + 1
  Flash Twice(rounds)
  If rounds < 10 Then GoTo top
