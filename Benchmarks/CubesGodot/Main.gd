# The grid of CubesBundle.h in this engine's terms: CUBES_COUNT cubes of one shared mesh and
# material, 1.5 units apart, a camera of 60 degrees (vertical) taking the grid in whole, one
# directional light and the same ambient colour; per-vertex lighting when CUBES_VERTEX_LIT is 1.
# Quits after CUBES_FRAMES frames.
extends Spatial

var frames = 0
var limit = 1

func _ready():
	limit = int(OS.get_environment("CUBES_FRAMES"))
	var count = int(OS.get_environment("CUBES_COUNT"))
	var columns = int(max(1, ceil(sqrt(count * 0.5625))))
	var rows = int(max(1, ceil(float(count) / columns)))
	var half_width = columns * 0.75 + 1.0
	var half_height = rows * 0.75 + 1.0
	var half_view = tan(deg2rad(30.0))
	var distance = max(half_height / half_view, half_width / (half_view * 0.5625))
	var camera = Camera.new()
	camera.fov = 60
	camera.far = distance * 2 + 10
	camera.translation = Vector3(columns * 0.75 - 0.75, rows * 0.75 - 0.75, distance)
	add_child(camera)
	camera.current = true
	var sun = DirectionalLight.new()
	sun.rotation_degrees = Vector3(-50, 30, 0)
	add_child(sun)
	var environment = Environment.new()
	environment.background_mode = Environment.BG_COLOR
	environment.background_color = Color(0.19, 0.3, 0.47)
	environment.ambient_light_color = Color(0.2, 0.2, 0.25)
	var world = WorldEnvironment.new()
	world.environment = environment
	add_child(world)
	var material = SpatialMaterial.new()
	material.albedo_color = Color(0.9, 0.6, 0.3)
	material.flags_vertex_lighting = OS.get_environment("CUBES_VERTEX_LIT") == "1"
	var mesh = CubeMesh.new()
	mesh.size = Vector3(1, 1, 1)
	mesh.material = material
	for i in range(count):
		var cube = MeshInstance.new()
		cube.mesh = mesh
		cube.translation = Vector3((i % columns) * 1.5, (i / columns) * 1.5, 0)
		add_child(cube)

func _process(_delta):
	frames += 1
	if frames >= limit:
		get_tree().quit()
