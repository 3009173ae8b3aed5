import json, os, sys, copy
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from build import head, write

services = {"template": "Services", "name": "Services"}
for n in range(0, 6):
    path = 'content/scenes/%s.json' % ('Start' if n == 0 else 'Level%d' % n)
    scene = head(path)
    # A scene that carries the hub already keeps its own.
    if not any(o.get('template') == 'Services' for o in scene['objects']):
        scene['objects'].append(dict(services))
    if n == 2:
        canvas = next(o for o in scene['objects'] if o.get('name') == 'Canvas')
        canvas['components']['Tutorial'] = {
            "tutvideo1": "TutorialVideo", "tutCloseBtn": "TutorialVideo/Close", "clip2": "TutCoil",
            "Vplayer": "TutorialVideo/Frame", "nextVideoBtn": "TutorialVideo/Next"}
    write(path, scene)

# A timed vacuum level: the mouth's suction draws people in from afar, against the clock.
vac = head('content/scenes/Level1.json')
if not any(o.get('template') == 'Services' for o in vac['objects']):
    vac['objects'].append(dict(services))
for o in vac['objects']:
    if o.get('name') == 'Managers':
        o['components']['GameManager'].update({"isVaccumTypeEnabled": True})
    if o.get('name') == 'Snake':
        o['overrides'] = {"Head/Model/Suction": {"BoxCollider": {"enabled": True}}}
    if o.get('name') == 'Canvas':
        o['components']['Ui']['isTutorialEnabled'] = False
        o['overrides'] = {"InGameUi/Countdown": {"active": True, "components": {
            "Timer": {"timer": 40.5, "timerText": "InGameUi/Countdown/Seconds"}}}}
    if o.get('name') == 'Target':
        # The same crowd, spread wider: the suction reaches them from further away.
        for p in o['children']:
            x, y, z = p['position']
            p['position'] = [round(x * 1.2, 3), y, round(z, 3)]
write('content/scenes/VacuumDash.json', vac)

build = head('content/build.json')
build['scenes'].append('scenes/VacuumDash.json')
# The build list keeps the two-space layout the level scripts write it in.
write('content/build.json', build, indent=2)
