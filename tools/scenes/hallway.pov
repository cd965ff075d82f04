#version 3.7;
// Entrance hall: front door, inner doors, a bench, a mirror and coat hooks.
#declare RW = 2.4; #declare RD = 5.6; #declare RH = 2.6;
#declare RoomWallC = <0.62,0.6,0.56>;
#declare FloorC = <0.5,0.49,0.47>;
#declare FloorType = 1;
#declare DoorB = <0.75,0.95,2.1>;
#declare DoorL = <1.1,0.85,2.05>;
#declare DoorR = <3.6,0.85,2.05>;
#declare SunDir = vnormalize(<-0.4,1,-1>);
// glass panel beside the front door lets daylight in
#declare WinB = array[1] { <0.1,0.9,0.45,1.3> }
#include "room.inc"

// shoe cabinet and mirror on the right wall
object { Cabinet(<1.9,0.05,0>, <3.0,0.85,0.38>, 2, <0.66,0.65,0.62>) transform Wall_R }
box { <RW-0.4,0.85,1.85>, <RW,0.89,3.05> T_Wood(<0.45,0.33,0.2>, 1, W_) }
box { <RW-0.03,1.05,2.1>, <RW,1.95,2.8> Plain(texture { pigment { rgb 0.1 } finish { ambient 0 diffuse 0.05 reflection 0.85 specular 0.6 } }) }
// bench and pictures on the left wall
union {
  box { <0.02,0.42,2.5>, <0.4,0.46,3.8> }
  box { <0.04,0,2.55>, <0.38,0.42,2.6> } box { <0.04,0,3.7>, <0.38,0.42,3.75> }
  T_Wood(<0.45,0.33,0.2>, 1, W_)
}
object { RBox(<0.05,0.46,2.7>, <0.38,0.55,3.3>, 0.04) T_Fabric(<0.5,0.2,0.15>, W_) }
object { Picture(2.6, 1.3, 0.5, 0.65, 5) transform Wall_L }
object { Picture(3.25, 1.3, 0.5, 0.65, 9) transform Wall_L }
Rug(<0.5,0,RD-2.4>, 1.4, 2.0, <0.35,0.3,0.25>, <0.3,0.26,0.22>)
Plant(<0.3,0,RD-0.4>, 0.9)
CeilingLamp(<RW/2, RH, RD/2>)
camera { location <RW/2+0.2, 1.55, 0.25> look_at <RW/2-0.1, 1.05, RD> angle 66 right x*4/3 }
