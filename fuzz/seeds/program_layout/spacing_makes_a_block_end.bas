' demo.bas: a small program in the dialect, to try the report on
Dim total, count
Const MAXV = 100

Sub AddItem(v)
  LoÅcal tmp
  tmp = v * 2
  total = total + tmp
  count = count + 1
End Sub*
Function Avg()
  If count > 0 Then Avg = total / count
End Function

CSub blink
  00000000 4FF0E92D 4B2B4F2else
j=-k
end if
next k
Item 5
  Print Avg(), MAXV
  If count < 3 Then GoTo start
