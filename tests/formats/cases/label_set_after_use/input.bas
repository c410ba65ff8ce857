top = 5
topmost: x = 1
  TOP: y = 2
GoTo top
