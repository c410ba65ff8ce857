Dim total, count
#Include "util.inc"
Sub AddItem(v)
  Local tmp, unused
  tmp = v * 2 + stray
  total = total + Twice(tmp)
  count = count + 1
End Sub
AddItem 5
Print "total", count
#include "nowhere.inc"
