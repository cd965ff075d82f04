#version 3.7;
// Two-storey house clad in painted lap boards, in a garden.
#declare HW = 10; #declare HD = 7.5; #declare HH = 5.6; #declare Pitch = 34;
#declare Style = 0; #declare PlH = 0.55;
#declare WallC = <0.45,0.44,0.41>;
#declare WinBars = 2;
#declare FrontWin = array[6] {
  <1.2,1.4,1.1,1.4>, <3.4,1.4,1.1,1.4>, <7.6,1.4,1.1,1.4>,
  <1.2,3.9,1.1,1.2>, <4.4,3.9,1.1,1.2>, <7.6,3.9,1.1,1.2> }
#declare RightWin = array[4] { <1.4,1.4,1.1,1.4>, <4.8,1.4,1.1,1.4>, <1.4,3.9,1.1,1.2>, <4.8,3.9,1.1,1.2> }
#declare GableWin = array[1] { <3.3,6.2,0.9,0.9> }
#declare Doors = array[1] { <5.6,0.55,1.0,2.1> }
#declare DoorGlass = 1;
#include "house.inc"

// steps
union {
  box { <5.3,0,-1.2>, <6.9,0.18,0> } box { <5.3,0.18,-0.8>, <6.9,0.36,0> } box { <5.3,0.36,-0.4>, <6.9,0.55,0> }
  T_Concrete(<0.5,0.5,0.48>, W_)
}
// path
box { <5.4,-0.1,-12>, <6.8,0.02,-1.2> T_Concrete(<0.38,0.36,0.33>, W_) }
Ground(<0.09,0.16,0.035>)
Sky()
Daylight(vnormalize(<0.9,1.1,-0.8>), 1)
Tree(<-5,0,6>, 11, 3.2, 3, 0)
Tree(<17,0,12>, 9, 2.8, 7, 0)
Tree(<-14,0,20>, 10, 3.5, 11, 0)
Bush(<0.6,0,-1.3>, 0.8, 5)
Bush(<2.2,0,-1.2>, 0.7, 6)
Bush(<8.8,0,-1.3>, 0.9, 8)
Bush(<11.2,0,-0.5>, 0.7, 9)
// distant tree line
#for (I, 0, 28) Tree(<-120 + I*7.5, 0, 45 + mod(I*37,13)>, 11 + mod(I*13,5), 4 + mod(I*7,3)*0.6, 20+I, 0) #end

camera { location <15.5,1.65,-12.5> look_at <4.8,3.4,2.5> angle 52 right x*4/3 }
