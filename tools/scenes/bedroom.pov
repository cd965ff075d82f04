#version 3.7;
// Bedroom: double bed against a feature wall, wardrobe and a window.
#declare RW = 4.6; #declare RD = 4.8; #declare RH = 2.6;
#declare Feature = 1;
#declare RoomWallC = <0.63,0.61,0.57>;
#declare FeatureC = <0.42,0.44,0.46>;
#declare FloorC = <0.55,0.45,0.32>;
#declare WinR = array[1] { <1.4,0.9,1.4,1.4> }
#declare DoorL = <0.35,0.85,2.05>;
#declare SunDir = vnormalize(<1,0.6,-0.2>);
#include "room.inc"

// bed
union {
  object { RBox(<1.1,0.1,RD-2.2>, <2.9,0.45,RD-0.05>, 0.03) T_Wood(<0.42,0.32,0.22>, 1, W_) }
  object { RBox(<1.05,0.1,RD-0.1>, <2.95,1.15,RD-0.01>, 0.03) T_Fabric(<0.35,0.33,0.3>, W_) }
  object { RBox(<1.12,0.45,RD-2.15>, <2.88,0.65,RD-0.1>, 0.08) T_Fabric(<0.78,0.78,0.76>, W_) }
  object { RBox(<1.08,0.6,RD-2.2>, <2.92,0.72,RD-0.8>, 0.05) T_Fabric(<0.45,0.5,0.58>, W_) }
  object { RBox(<1.25,0.65,RD-0.55>, <1.95,0.82,RD-0.15>, 0.07) T_Fabric(<0.8,0.8,0.78>, W_) }
  object { RBox(<2.05,0.65,RD-0.55>, <2.75,0.82,RD-0.15>, 0.07) T_Fabric(<0.8,0.8,0.78>, W_) }
}
// bedside tables with lamps
#for (I, 0, 1)
  #local X = select(I-0.5, 0.55, 3.05);
  box { <X,0,RD-0.45>, <X+0.45,0.5,RD-0.02> T_Wood(<0.42,0.32,0.22>, 1, W_) }
  cylinder { <X+0.22,0.5,RD-0.25>, <X+0.22,0.75,RD-0.25>, 0.015 Plain(T_Metal) }
  cone { <X+0.22,0.72,RD-0.25>, 0.14, <X+0.22,0.9,RD-0.25>, 0.1 open
    Plain(texture { pigment { rgb <0.85,0.8,0.7> } finish { ambient 0 diffuse 0.8 emission 0.3 } }) }
#end
// wardrobe in the left front corner
object { Cabinet(<2.3,0,0>, <3.9,2.2,0.6>, 2, <0.66,0.65,0.62>) transform Wall_L }
Rug(<1.0,0,RD-3.2>, 2.0, 1.3, <0.45,0.4,0.35>, <0.42,0.37,0.33>)
object { Picture(1.4, 1.45, 1.2, 0.7, 7) transform Wall_B }
CeilingLamp(<RW/2, RH, RD/2>)
camera { location <RW-0.35, 1.5, 0.25> look_at <1.5, 0.95, RD> angle 70 right x*4/3 }
